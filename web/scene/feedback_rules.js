// What the game's signals of a blow call for, pure (feedback.js draws it): the kind of hit a change
// of animator state shows, and how strongly a drop of a health fill is felt.
import { classifyState } from './pose.js';

export function hitOf(prevState, state, params) {
  const c = classifyState(state);
  const fresh = state !== prevState;
  if (c?.kind === 'reaction' || c?.kind === 'hurt') {
    if (fresh || params?.ActionToReaction === true) return c.kind === 'reaction' && c.variant === 6 ? 'knockdown' : 'hit';
  }
  if (fresh && (c?.kind === 'death' || c?.kind === 'thrown')) return 'death';
  return null;
}

export function dropFeedback(drop, isHero, reducedMotion) {
  return {
    shake: reducedMotion ? 0 : Math.min(0.22, 0.05 + drop * 0.9),
    flash: reducedMotion ? 0 : 0.09,
    number: isHero ? null : `-${Math.max(1, Math.round(drop * 100))}`,
    vignette: isHero ? Math.min(0.85, 0.35 + drop * 3) : 0,
  };
}
