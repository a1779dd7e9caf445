import { test } from 'node:test';
import assert from 'node:assert/strict';
import * as THREE from '../../web/node_modules/three/build/three.module.js';
import { StaticBatches } from '../../web/scene/batch.js';
import { buildShapes } from '../../web/scene/shapes.js';

const grey = { mats: [{ name: 'plain', color: [0.5, 0.5, 0.5, 1], tex: null }] };
const red = { mats: [{ name: 'plain', color: [0.8, 0.1, 0.1, 1], tex: null }] };

// Walls in a row under one parent, as the page's nodes: a group with the renderer's shapes.
function level() {
  const world = new THREE.Group();
  const block = new THREE.Group();
  world.add(block);
  const nodes = [[0, grey], [3, grey], [6, grey], [9, red]].map(([x, render]) => {
    const group = new THREE.Group();
    group.position.x = x;
    const shapes = buildShapes({ colliders: [{ shape: 'box', size: [1, 3, 1], center: [0, 1.5, 0], trigger: false }], render }, [1, 1, 1]);
    group.add(shapes);
    block.add(group);
    return { group, shapes };
  });
  return { world, block, nodes };
}
const drawn = (world) => { const out = []; world.traverseVisible((o) => { if (o.isMesh) out.push(o); }); return out; };
const corners = (meshes) => meshes.map((m) => { m.updateWorldMatrix(true, false); return new THREE.Box3().setFromObject(m); })
  .reduce((a, b) => a.union(b), new THREE.Box3());

test('still scenery is drawn merged per look, and what changes leaves its batch without moving anything', () => {
  const { world, block, nodes } = level();
  const before = corners(drawn(world));
  const batches = new StaticBatches(world);
  batches.build(nodes);
  assert.equal(batches.size, 1, 'the three grey walls share one batch; the red one stays alone');
  assert.equal(drawn(world).length, 2);
  assert.deepEqual(corners(drawn(world)), before, 'the batch stands where its walls stood');

  batches.release(nodes[1]);
  assert.equal(drawn(world).length, 3, 'the released wall is drawn again beside a batch of the two others');
  assert.ok(nodes[1].shapes.children[0].visible);
  assert.deepEqual(corners(drawn(world)), before);

  block.visible = false;  // their parent is hidden: nothing below it may still be drawn
  batches.release({ group: block });
  assert.equal(drawn(world).length, 0);
  assert.equal(batches.size, 0);
});
