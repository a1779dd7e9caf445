// An attack clip's curves pose the striking limb where the game's hit box is: keys are game
// points local to the fighter, so a blow the game lands in front of him is drawn in front of him.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as THREE from '../../web/node_modules/three/build/three.module.js';
import { makeCharacter, poseCharacter } from '../../web/scene/characters.js';
import { limbEnd } from '../../web/scene/figure.js';
import { setPosition, setRotation } from '../../web/scene/convert.js';

// A hero at `pos` turned `yaw` degrees in the game, in state `state` at normalised time `nt`,
// whose curve holds `limb` at the game-local point `at` the whole state long.
function posed(limb, at, { pos = [0, 0.9, 0], yaw = 0, state = 'KB_p_Jab_R', nt = 0.25 } = {}) {
  const half = (yaw * Math.PI) / 360;
  const obj = { id: 1, name: 'Player', tag: 'Player', pos, rot: [0, Math.sin(half), 0, Math.cos(half)], children: [],
                colliders: [{ shape: 'capsule', center: [0, 0, 0], radius: 0.35, height: 1.8 }],
                anim: { ctrl: 'hero', state, nt, params: {} },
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
  return { end: limbEnd(node.character.figure, limb), want: group.localToWorld(want) };
}

const cases = [
  { name: 'a jab straight ahead', limb: 'arm.r', at: [0.1, 0.5, 0.55] },
  { name: 'a hook from the left', limb: 'arm.l', at: [-0.1, 0.35, 0.5] },
  { name: 'a kick at the belly, turned half round and away from the origin', limb: 'leg.r', at: [0.1, -0.1, 0.8],
    opts: { pos: [3, 0.9, -2], yaw: 180, state: 'KB_p_MidKickStraight_R' } },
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
