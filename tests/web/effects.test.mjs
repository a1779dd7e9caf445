import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { buildEffect, LOOKS, buildHealthBar, setHealth } from '../../web/scene/effects.js';

const content = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../content');

// Every particle system in the scenes and templates, with the path of its object.
function particleSystems() {
  const found = [];
  const walk = (o, at) => {
    const where = `${at}/${o.name ?? o.template}`;
    for (const c of o.components ?? []) if (c.type === 'ParticleSystem') found.push({ where, name: o.name, look: c.look });
    for (const k of o.children ?? []) walk(k, where);
  };
  for (const dir of ['scenes', 'templates']) {
    for (const file of readdirSync(path.join(content, dir)).filter((f) => f.endsWith('.json'))) {
      const doc = JSON.parse(readFileSync(path.join(content, dir, file), 'utf8'));
      for (const o of doc.objects ?? [doc]) walk(o, `${dir}/${file}`);
    }
  }
  return found;
}

const effect = (name, look, warn = () => assert.fail(`${name} warned`)) =>
  buildEffect({ path: `Test/${name}`, name, particles: { look, playing: true, loop: true, duration: 1 } }, warn);
const points = (e) => { let n = 0; e.node.traverse((o) => { if (o.isPoints) n++; }); return n; };
const meshes = (e) => { let n = 0; e.node.traverse((o) => { if (o.isMesh) n++; }); return n; };

test('every particle system in content has a look the page draws', () => {
  const systems = particleSystems();
  assert.ok(systems.length >= 10, `only ${systems.length} particle systems found`);
  for (const s of systems) assert.ok(LOOKS.includes(s.look), `${s.where}: look ${JSON.stringify(s.look)}`);
});

test('the help markers and the destination beacons read as markers, not as particles', () => {
  const markers = particleSystems().filter((s) => s.name === 'HelpMarker' || s.name === 'Beacon');
  assert.ok(markers.length >= 3);
  for (const s of markers) {
    const e = effect(s.name, s.look);
    assert.equal(points(e), 0, s.where);
    assert.ok(meshes(e) > 0, s.where);
    e.tick(0.1);
    assert.ok(e.node.visible, s.where);
  }
});

test('an effect is drawn by its look, never guessed from its name; one without a look is a faint puff, reported once', () => {
  for (const look of LOOKS) assert.ok(points(effect('Fire', look)) + meshes(effect('Fire', look)) > 0, look);
  const fire = effect('Searchlights', 'fire');
  for (const [name, look] of [['Fire', undefined], ['Searchlights', ''], ['Explosion', 'flames'], ['Spark', 'puff']]) {
    const warnings = [];
    const first = effect(name, look, (m) => warnings.push(m));
    effect(name, look, (m) => warnings.push(m));
    assert.equal(warnings.length, 1, name);
    assert.match(warnings[0], new RegExp(`Test/${name}`));
    const m = first.node.material;
    assert.equal(m.blending, 1, `${name} is drawn with normal blending`);  // THREE.NormalBlending
    assert.ok(m.opacity < 0.5 && m.size < fire.node.material.size, `${name} is faint`);
  }
});

test('an enemy\'s health fill starts at its frame\'s left edge on screen whichever way the enemy faces', () => {
  const bar = buildHealthBar();
  const fill = bar.userData.fill;
  for (const f of [1, 0.5, 0.1]) {
    setHealth(bar, f);
    // A sprite faces the camera: only its anchor, not an offset the bar's turn would carry, may
    // place it.
    assert.deepEqual(fill.position.toArray(), [0, 0, 0]);
    assert.ok(Math.abs(-fill.center.x * fill.scale.x - -0.48) < 1e-9, `left edge at ${f}`);
    assert.ok(fill.visible);
  }
  setHealth(bar, 0);
  assert.equal(fill.visible, false);
});
