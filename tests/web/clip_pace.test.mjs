// A figure's clip runs at the pace of the run it shows: a watched run paused on a frame holds every
// pose still, however long the page keeps drawing it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as THREE from '../../web/node_modules/three/build/three.module.js';
import { makeCharacter, poseCharacter } from '../../web/scene/characters.js';
import { limbEnd } from '../../web/scene/figure.js';

// Where the hero's right hand is after `draws` page frames of a jab, at a watched run's `speed`.
function handAfter(draws, speed) {
  const obj = { id: 1, name: 'Player', tag: 'Player', pos: [0, 0.9, 0], rot: [0, 0, 0, 1], children: [],
                colliders: [{ shape: 'capsule', center: [0, 0, 0], radius: 0.35, height: 1.8 }],
                anim: { ctrl: 'hero', state: 'KB_p_Jab_R', nt: 0, params: {} } };
  const model = { frame: 1, fps: 60, timeScale: 1, speed, objects: new Map([[1, obj]]) };
  const group = new THREE.Group();
  const node = { obj, group, character: makeCharacter(model, obj) };
  group.add(node.character.group);
  for (let i = 0; i < draws; i++) poseCharacter(model, node, 1 / 60);
  group.updateMatrixWorld(true);
  return limbEnd(node.character.figure, 'arm.r');
}

test('a paused run holds the pose; a running one moves on', () => {
  assert.ok(handAfter(1, 0).distanceTo(handAfter(20, 0)) < 1e-6, 'the hand moved while the run was paused');
  assert.ok(handAfter(1, 1).distanceTo(handAfter(20, 1)) > 0.01, 'the hand stood still while the run went on');
});
