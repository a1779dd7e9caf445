import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as THREE from '../../web/node_modules/three/build/three.module.js';
import { buildFigure, applyPose, ROLES } from '../../web/scene/figure.js';
import { poseFor } from '../../web/scene/pose.js';
import { drawAsOne } from '../../web/scene/one_draw.js';

test('a figure drawn as one mesh follows every part of its pose, and only it is drawn', () => {
  const figure = buildFigure(1.8, 0, ROLES.hero);
  const parts = [];
  figure.traverse((o) => { if (o.isMesh) parts.push(o); });
  const body = drawAsOne(figure);
  const drawn = [];
  figure.traverseVisible((o) => { if (o.isMesh) drawn.push(o); });
  assert.deepEqual(drawn, [body]);
  figure.position.set(3, 0, -2);
  figure.scale.setScalar(1.8);  // the giant form
  applyPose(figure, poseFor('Death', 0.7, 0.3, 0));
  figure.updateMatrixWorld(true);
  body.skeleton.update();
  // Each part's first vertex, where the part puts it and where the one mesh draws it.
  let at = 0;
  for (const part of parts) {
    const want = new THREE.Vector3().fromBufferAttribute(part.geometry.attributes.position, 0).applyMatrix4(part.matrixWorld);
    const got = body.getVertexPosition(at, new THREE.Vector3()).applyMatrix4(body.matrixWorld);
    assert.ok(got.distanceTo(want) < 1e-4, `${part.parent?.name || 'part'} vertex at ${got.toArray()} not ${want.toArray()}`);
    at += part.geometry.attributes.position.count;
  }
  assert.equal(at, body.geometry.attributes.position.count);
});
