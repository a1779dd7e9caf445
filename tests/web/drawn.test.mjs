import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { drawnAs } from '../../web/scene/drawn.js';

const content = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../content');
const read = (...p) => JSON.parse(readFileSync(path.join(content, ...p), 'utf8'));
const KINDS = { MeshRenderer: 'mesh', SkinnedMeshRenderer: 'skinned', SpriteRenderer: 'sprite' };

// A scene's objects by path, as the page gets them: templates filled in, with the parts that
// decide what is drawn, and whether each sits inside a character.
function sceneObjects(scene) {
  const all = new Map();
  const walk = (o, at, inside) => {
    const t = o.template ? read('templates', `${o.template}.json`) : {};
    const name = o.name ?? t.name;
    const where = at ? `${at}/${name}` : name;
    const comps = [...(t.components ?? []), ...(o.components ?? [])];
    const render = comps.find((c) => KINDS[c.type]);
    const anim = comps.find((c) => c.type === 'Animator');
    const ps = comps.find((c) => c.type === 'ParticleSystem');
    const obj = { name, path: where, types: comps.map((c) => c.type), comps,
      render: render && { kind: KINDS[render.type] }, anim: anim && { ctrl: anim.controller },
      particles: ps && { look: ps.look }, colliders: comps.filter((c) => c.type === 'Collider').map((c) => ({ trigger: !!c.is_trigger })) };
    const as = drawnAs(obj, inside);
    all.set(where, { obj, as });
    const within = inside || as === 'figure';
    for (const k of [...(t.children ?? []), ...(o.children ?? [])]) walk(k, where, within);
  };
  for (const o of read('scenes', `${scene}.json`).objects) walk(o, '', false);
  return all;
}

// The objects a component's list fields name, by path.
const listed = (objects, type, fields) => [...objects.values()].flatMap(({ obj }) => obj.comps.filter((c) => c.type === type))
  .flatMap((c) => fields.flatMap((f) => c[f] ?? []));

test('the shop draws each character it browses as a person', () => {
  const shop = sceneObjects('Shop');
  const browsed = listed(shop, 'HorseSelection', ['GOList']);
  assert.equal(browsed.length, 4);
  for (const p of browsed) assert.equal(shop.get(p)?.as, 'body', p);
});

// Rescue props that are places to look at or stand on, not things to see; and parts nobody sees.
const PLACE = /View$|Spot$|Position$|Start$|Landing$|Grip$/;
const UNSEEN = new Set(['AudioSource', 'Camera', 'Collider', 'Firechecker', 'ControllerCallOnShow', 'FollowCarrier']);

test('every person and thing a rescue switches on is drawn', () => {
  const rescue = sceneObjects('Rescue');
  const props = listed(rescue, 'RescueController', ['Level1', 'LayonGround', 'Hangwithwall', 'Firerescue', 'FreeFall', 'B_FreeFall'])
    .filter(Boolean).map((p) => p.replace(/:.*$/, ''));
  assert.ok(props.length > 40);
  const drawnBelow = (p) => [...rescue.keys()].some((k) => k.startsWith(`${p}/`) && rescue.get(k).as);
  for (const p of new Set(props)) {
    const o = rescue.get(p);
    assert.ok(o, p);
    if (o.obj.types.includes('UiRect')) continue;  // the UI draws its own
    if (o.obj.types.length ? o.obj.types.every((t) => UNSEEN.has(t)) : PLACE.test(o.obj.name)) continue;
    assert.ok(o.as || drawnBelow(p), `${p} has nothing the page draws`);
  }
});

test('a skinned body is its character\'s own inside a character, and a person of its own outside one', () => {
  const cases = [
    [{ name: 'Guard', anim: { ctrl: 'melee_enemy' }, render: { kind: 'skinned' } }, false, 'figure'],
    [{ name: 'Uniform', render: { kind: 'skinned' } }, true, 'skin'],
    [{ name: 'Onlooker', render: { kind: 'skinned' } }, false, 'body'],
    [{ name: 'Mother', render: { kind: 'skinned' } }, false, 'figure'],  // posed as a still person
    [{ name: 'Door', anim: { ctrl: 'jail_door' }, render: { kind: 'mesh' } }, false, 'shapes'],
    [{ name: 'Wall', colliders: [{ trigger: false }] }, false, 'bare'],
    [{ name: 'Zone', colliders: [{ trigger: true }] }, false, null],
    [{ name: 'Fire', particles: { look: 'fire' } }, false, 'effect'],
  ];
  for (const [obj, inside, want] of cases) assert.equal(drawnAs(obj, inside), want, obj.name);
});
