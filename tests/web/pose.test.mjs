import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { classifyState, poseFor, neutralPose, strideRate, legDrop, sampleCurve, bendFor, BONES } from '../../web/scene/pose.js';
import { STATE_SECONDS } from '../../web/scene/clips.js';

const dir = path.join(path.dirname(fileURLToPath(import.meta.url)), '../../content/animators');
const PROPS = new Set(['city_wreck_fire', 'jail_door']);
const animators = readdirSync(dir).filter((f) => f.endsWith('.json')).map((f) => [f.replace('.json', ''), JSON.parse(readFileSync(path.join(dir, f), 'utf8'))])
  .filter(([ctrl]) => !PROPS.has(ctrl));

// How far a limb's end lies forward of its root (arms) or above its lowest (legs), from the pose's
// angles: the upper bone swung by `side` then `raise`, the lower bent by `elbow` / `knee` about x.
function limbEnd(l, isArm) {
  const [a, b] = isArm ? [BONES.upperArm, BONES.forearm] : [BONES.thigh, BONES.shin];
  const bend = isArm ? l.elbow : -l.knee;
  const rot = (v, raise, side) => {
    const [x0, y0, z0] = [v[0] * Math.cos(side) - v[1] * Math.sin(side), v[0] * Math.sin(side) + v[1] * Math.cos(side), v[2]];
    return [x0, y0 * Math.cos(raise) - z0 * Math.sin(raise), y0 * Math.sin(raise) + z0 * Math.cos(raise)];
  };
  const lower = rot([0, -b * Math.cos(bend), -b * Math.sin(bend)], l.raise, l.side);
  const upper = rot([0, -a, 0], l.raise, l.side);
  const end = [0, 1, 2].map((i) => upper[i] + lower[i]);
  return { forward: -end[2], up: end[1] + a + b, folded: Math.hypot(...end) / (a + b) };
}

test('every state of every animator has a pose that is no T-pose, and the page knows its length', () => {
  const still = JSON.stringify(neutralPose());
  for (const [ctrl, anim] of animators) {
    for (const s of anim.states) {
      assert.ok(classifyState(s.name), `${ctrl} ${s.name}: no motion for this state`);
      const poses = [0, 0.3, 0.6, 1].map((t) => poseFor(s.name, t, 1, 0, ctrl));
      assert.ok(poses.every(Boolean) && poses.some((p) => JSON.stringify(p) !== still), `${ctrl} ${s.name} stands in the T-pose`);
      assert.equal(STATE_SECONDS[ctrl]?.[s.name], s.length, `${ctrl} ${s.name}: the page's length differs from the clip's`);
    }
    assert.equal(Object.keys(STATE_SECONDS[ctrl]).length, anim.states.length, `${ctrl}: the page knows states the animator has not`);
  }
});

// Seconds from an attack's start during which the game lands its blow, and the limbs that strike
// (an arm forward, or up for the uppercut; a leg up).
const WINDOWS = {
  hero: { 'Punch 1': [0.5, ['arm.r']], 'Punch 2': [1.5, ['arm.r', 'arm.l']], 'Punch 3': [0.3, ['arm.l']], 'Kick 1': [0.4, ['leg.r']],
          'Kick 2': [0.4, ['leg.r']], 'Kick 3': [0.5, ['leg.r']], KB_p_Jab_R: [0.7, ['arm.r']], KB_p_Hook_L: [0.7, ['arm.l']],
          KB_p_MidKickStraight_R: [0.7, ['leg.r']], KB_p_SideKick_R: [0.7, ['leg.r']] },
  melee_enemy: { 'Punch 1': [0.6, ['arm.r']], 'Punch 2': [1.1, ['arm.r']], 'Punch 3': [0.6, ['arm.l']], 'Kick 1': [0.6, ['leg.r']],
                 'Kick 2': [0.6, ['leg.r']], 'Kick 3': [0.6, ['leg.r']] },
  street_enemy: { 'Punch 1': [1.5, ['arm.r']], 'Punch 2': [1.5, ['arm.r']], 'Punch 3': [1.5, ['arm.l']] },
};

test('every attack winds up, lands its contact inside the game\'s hit window, and follows through', () => {
  for (const [ctrl, attacks] of Object.entries(WINDOWS)) {
    const lengths = Object.fromEntries(animators.find(([c]) => c === ctrl)[1].states.map((s) => [s.name, s.length]));
    for (const [state, [window, limbs]] of Object.entries(attacks)) {
      for (const limb of limbs) {
        const [group, side] = limb.split('.');
        const end = (t) => limbEnd(poseFor(state, t, 0, 0, ctrl)[group === 'arm' ? 'arms' : 'legs'][side], group === 'arm');
        const reach = (t) => (group === 'arm' && !/Punch 3/.test(state) ? end(t).forward : end(t).up);
        let contact = 0;
        for (let t = 0; t <= 1; t += 0.005) if (reach(t) > reach(contact) + 1e-9) contact = t;
        const at = `${ctrl} ${state} ${limb}`;
        const seconds = contact * lengths[state];
        assert.ok(seconds <= window, `${at}: contact at ${seconds.toFixed(2)} s, after the ${window} s window`);
        assert.ok(seconds >= 0.12, `${at}: contact at ${seconds.toFixed(2)} s leaves no time to see it coming`);
        // Before the blow the fist draws back, or the kick's knee comes up with the foot tucked in.
        const loaded = [0.2, 0.4, 0.6, 0.8].map((f) => contact * f)
          .some((t) => (group === 'arm' ? reach(t) < reach(0) + 0.02 : end(t).folded < 0.75));
        assert.ok(loaded, `${at}: no anticipation before the blow`);
        assert.ok(reach(contact) > reach(0) + 0.2, `${at}: the contact reaches only ${(reach(contact) - reach(0)).toFixed(2)} m out`);
        assert.ok(reach(1) < reach(contact) - 0.2, `${at}: the limb stays out after the blow`);
      }
    }
  }
});

test('a walk or run at any of the game\'s speeds keeps the planted foot still on the ground', () => {
  for (const speed of [1.2, 2.5, 4, 6]) {
    const rate = strideRate(speed);
    let slide = 0;
    let n = 0;
    for (let phase = 0; phase < 2 * Math.PI; phase += 0.05) {
      const a = poseFor('Movement', 0, phase, speed, 'hero');
      const b = poseFor('Movement', 0, phase + 0.01, speed, 'hero');
      const planted = Math.sin(phase) > 0 ? 'l' : 'r';  // the left foot is down for the first half turn
      // The foot's forward speed over the ground: the body's, plus the foot's own against the hips.
      const dz = (limbEnd(b.legs[planted], false).forward - limbEnd(a.legs[planted], false).forward) / 0.01;
      slide += Math.abs(speed + dz * rate * speed);
      n++;
      const lowest = a.lift + BONES.hip - Math.max(legDrop(a.legs.l), legDrop(a.legs.r));
      assert.ok(Math.abs(lowest) < 0.005, `at ${speed} m/s the lower foot is ${lowest.toFixed(3)} m off the floor`);
    }
    assert.ok(slide / n < 0.25 * speed, `at ${speed} m/s the planted foot slides ${(slide / n).toFixed(2)} m/s`);
  }
  assert.equal(poseFor('Idle', 0.5, Math.PI / 2, 0).legs.l.raise, 0, 'standing still does not stride');
});

test('a death comes to rest on the back on the floor; a knock-down lies and gets up; a giant kill throws the body', () => {
  for (const [ctrl, state] of [['hero', 'Dead'], ['melee_enemy', 'Death'], ['street_enemy', 'Dead'], ['gun_enemy', 'Dead']]) {
    const rest = poseFor(state, 1, 0, 0, ctrl);
    assert.equal(rest.fall, Math.PI / 2, `${ctrl} ${state} does not lie flat`);
    assert.equal(rest.floor, 1, `${ctrl} ${state} lies through the floor`);
    assert.deepEqual(poseFor(state, 0.7, 0, 0, ctrl), rest, `${ctrl} ${state} still moves once down`);
    assert.equal(poseFor(state, 0, 0, 0, ctrl).fall, 0);
  }
  assert.ok(poseFor('Dead Thrown', 1, 0, 0, 'street_enemy').back > 1.5);
  assert.equal(poseFor('Reaction 6', 0.5, 0, 0, 'melee_enemy').fall, Math.PI / 2);
  assert.equal(poseFor('Reaction 6', 1, 0, 0, 'melee_enemy').fall, 0);
  // Blows to the head snap it back; blows to the body fold it forward.
  assert.ok(poseFor('Reaction 1', 0.12, 0, 0, 'melee_enemy').head < -0.5);
  assert.ok(poseFor('Reaction 2', 0.12, 0, 0, 'melee_enemy').lean > 0.4);
  assert.ok(poseFor('Reaction 5', 0.12, 0, 0, 'melee_enemy').head < -0.5);
});

test('an attack curve is linear between its keys and held at its ends; a limb bends to reach', () => {
  const keys = [[0.2, 0, 0, 0], [0.6, 1, 2, -4]];
  const cases = [[0, [0, 0, 0]], [0.2, [0, 0, 0]], [0.4, [0.5, 1, -2]], [0.6, [1, 2, -4]], [0.9, [1, 2, -4]]];
  for (const [t, want] of cases) {
    const got = sampleCurve(keys, t);
    assert.ok(got.every((v, i) => Math.abs(v - want[i]) < 1e-9), `t ${t}: ${got}`);
  }
  assert.equal(sampleCurve([], 0.5), null);
  assert.equal(bendFor(0.6, 0.3, 0.3), 0);
  assert.equal(bendFor(2, 0.3, 0.3), 0, 'a point out of reach straightens the limb');
  assert.ok(Math.abs(bendFor(Math.hypot(0.3, 0.3), 0.3, 0.3) - Math.PI / 2) < 1e-9);
});
