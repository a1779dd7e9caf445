// What the page draws for an object: its character's figure, a person's body, shapes for its
// renderer (or its bare solid colliders), an effect; null for what has nothing to show.
import { isCharacter } from './characters.js';

// `inside`: the object sits within a character, whose figure stands for its skinned bodies.
export function drawnAs(obj, inside) {
  if (isCharacter(obj)) return 'figure';
  if (obj.render?.kind === 'skinned') return inside ? 'skin' : 'body';
  if (obj.render) return 'shapes';
  if (obj.particles) return 'effect';
  if (!inside && (obj.colliders ?? []).some((c) => !c.trigger)) return 'bare';
  return null;
}
