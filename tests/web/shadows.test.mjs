import { test } from 'node:test';
import assert from 'node:assert/strict';
import { buildShapes } from '../../web/scene/shapes.js';

const plain = { mats: [{ name: 'plain', color: [0.5, 0.5, 0.5, 1], tex: null }] };
const box = (size, center = [0, 0, 0]) => ({ shape: 'box', size, center, trigger: false });

test('what stands on the ground casts shadows onto it; floors and roads only take them, walls only cast them', () => {
  const cases = [
    // name, colliders, world scale, casts, receives
    ['car chassis', [box([2, 0.6, 4.4], [0, 0.5, 0])], [1, 1, 1], true, true],
    ['car hood', [box([1.8, 0.2, 1.2])], [1, 1, 1], true, true],
    ['street slab', [box([140, 1, 150])], [1, 1, 1], false, true],
    ['cell floor', [box([1, 1, 1])], [12, 0.2, 10], false, true],
    ['building', [box([1, 1, 1], [0, 0.5, 0])], [14, 22, 12], true, false],
    ['wall', [box([1, 5, 36])], [1, 1, 1], true, false],
    ['tree trunk', [{ shape: 'capsule', radius: 0.3, height: 4, center: [0, 2, 0], trigger: false }], [1, 1, 1], true, false],
    ['bench', [box([1.8, 0.5, 0.6])], [1, 1, 1], true, true],
  ];
  for (const [name, colliders, scale, casts, receives] of cases) {
    const [mesh] = buildShapes({ colliders, render: plain }, scale).children;
    assert.equal(mesh.castShadow, casts, `${name} casts`);
    assert.equal(mesh.receiveShadow, receives, `${name} receives`);
  }
});
