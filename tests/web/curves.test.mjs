// An attack clip's curves pose the striking limb where the game's hit box is: keys are game
// points local to the fighter, so a blow the game lands in front of him is drawn in front of him.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as THREE from '../../web/node_modules/three/build/three.module.js';
import { makeCharacter, poseCharacter } from '../../web/scene/characters.js';
import { limbEnd } from '../../web/scene/figure.js';
import { setPosition, setRotation } from '../../web/scene/convert.js';

// A fighter (the hero unless `ctrl` says) at `pos` turned `yaw` degrees in the game, in state
// `state` at normalised time `nt`, whose curve holds `limb` at the game-local point `at` the whole
// state long; `centre` is its capsule's middle above its origin.
function posed(limb, at, { pos = [0, 0.9, 0], yaw = 0, state = 'KB_p_Jab_R', nt = 0.25, ctrl = 'hero', name = 'Player', centre = 0 } = {}) {
  const half = (yaw * Math.PI) / 360;
  const obj = { id: 1, name, tag: name, pos, rot: [0, Math.sin(half), 0, Math.cos(half)], children: [],
                colliders: [{ shape: 'capsule', center: [0, centre, 0], radius: 0.35, height: 1.8 }],
                anim: { ctrl, state, nt, params: {} },
                curves: { [state]: [{ limb, keys: [[0, ...at], [1, ...at]] }] } };
  const model = { frame: 1, fps: 60, timeScale: 1, objects: new Map([[1, obj]]) };
  const group = new THREE.Group();
  setPosition(group.position, pos);
  setRotation(group.quaternion, obj.rot);
  const node = { obj, group, character: makeCharacter(model, obj) };
  group.add(node.character.group);
  group.updateMatrixWorld(true);
  poseCharacter(model, node, 1 / 60);
  group.updateMatrixWorld(true);
  const want = new THREE.Vector3();
  setPosition(want, at);
  const figure = node.character.figure;
  const hips = figure.userData.joints.hips.getWorldPosition(new THREE.Vector3());
  return { end: limbEnd(figure, limb), want: group.localToWorld(want), hips, figure };
}

const cases = [
  { name: 'a jab straight ahead', limb: 'arm.r', at: [0.1, 0.5, 0.55] },
  { name: 'a hook from the left', limb: 'arm.l', at: [-0.1, 0.35, 0.5] },
  { name: 'a kick at the belly, turned half round and away from the origin', limb: 'leg.r', at: [0.1, -0.1, 0.8],
    opts: { pos: [3, 0.9, -2], yaw: 180, state: 'KB_p_MidKickStraight_R' } },
  // A street thug stops 2 m off and its fist's hit box sweeps out to 1.85 m: far past arm's length.
  { name: "a thug's jab at the end of its sweep", limb: 'arm.r', at: [0.05, 1.3, 1.85], lunges: true,
    opts: { pos: [0, 0, 0], centre: 0.9, ctrl: 'street_enemy', name: 'Thug', state: 'Punch 1' } },
  { name: "a thug's high cross, turned and away from the origin", limb: 'arm.l', at: [-0.05, 1.45, 1.85], lunges: true,
    opts: { pos: [-4, 0, 6], yaw: -90, centre: 0.9, ctrl: 'street_enemy', name: 'Thug', state: 'Punch 2' } },
];

for (const c of cases) {
  test(`the curve of ${c.name} puts the limb's end on the game's point, in front of the fighter`, () => {
    const { end, want } = posed(c.limb, c.at, c.opts);
    assert.ok(end.distanceTo(want) < 0.05, `${end.toArray()} is ${end.distanceTo(want).toFixed(3)} m from ${want.toArray()}`);
    // In front: the game's forward axis of the fighter, drawn.
    const pos = c.opts?.pos ?? [0, 0.9, 0];
    const yaw = ((c.opts?.yaw ?? 0) * Math.PI) / 180;
    const forward = new THREE.Vector3(Math.sin(yaw), 0, -Math.cos(yaw));
    const from = new THREE.Vector3();
    setPosition(from, pos);
    assert.ok(end.clone().sub(from).dot(forward) > 0.4, `the limb's end ${end.toArray()} is not in front of ${from.toArray()}`);
  });
}

// The same figure drawn at rest: where its hips are without any lunge.
function restingHips(c) {
  const { hips } = posed(c.limb, [0.2, c.opts?.centre ? 1.25 : 0.2, 0.2], c.opts);
  return hips;
}

for (const c of cases) {
  test(`${c.name}: the body ${c.lunges ? 'lunges toward a point past its reach' : 'stays put for a point within reach'}`, () => {
    const { hips, want } = posed(c.limb, c.at, c.opts);
    const rest = restingHips(c);
    const moved = hips.clone().sub(rest);
    if (!c.lunges) {
      assert.ok(moved.length() < 1e-6, `the hips moved ${moved.length().toFixed(3)} m for a point within reach`);
      return;
    }
    // Toward the point along the ground, and not the whole way: the figure stays behind its fist.
    const toward = want.clone().sub(rest).setY(0);
    assert.ok(moved.dot(toward.clone().normalize()) > 0.3, `the hips moved ${moved.toArray()} for a point toward ${toward.toArray()}`);
    assert.ok(moved.length() < toward.length() - 0.4, `the hips moved ${moved.length().toFixed(2)} m of ${toward.length().toFixed(2)}`);
  });
}
