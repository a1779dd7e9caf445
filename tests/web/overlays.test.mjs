import { test } from 'node:test';
import assert from 'node:assert/strict';
import { layerColour, fieldsById, healthFraction, labelText, navmeshPositions } from '../../web/scene/overlay_data.js';

test('every layer has a colour of its own', () => {
  const colours = Array.from({ length: 32 }, (_, i) => layerColour(i));
  assert.equal(new Set(colours).size, 32);
  for (const c of colours) assert.ok(c >= 0 && c <= 0xffffff);
  assert.equal(layerColour(99), layerColour(0), 'out of range reads as the default layer');
});

test('labels show the animator state and the health left', () => {
  const msg = { t: 'debug', fields: [[5, 'HealthManager.hp', 3], [5, 'HealthManager.HP', 4], [6, 'HealthManager.hp', 2]] };
  const by = fieldsById(msg);
  const cases = [
    [{ anim: { state: 'Idle' } }, by.get(5), 'Idle · 75%'],
    [{ anim: { state: 'Punch' } }, by.get(6), 'Punch'],
    [{ anim: { state: 'Walk' } }, { 'HealthManager.hp': -1, 'HealthManager.HP': 4 }, 'Walk · 0%'],
    [{}, { 'HealthManager.hp': 1, 'HealthManager.HP': 0 }, '—'],
  ];
  for (const [obj, values, want] of cases) assert.equal(labelText(obj, values), want);
  assert.equal(healthFraction(undefined), null);
});

test("the navigation mesh is mirrored into three.js's space and lifted off the floor", () => {
  assert.deepEqual([...navmeshPositions([1, 0, 2, -3, 1, -4], 0.5)], [1, 0.5, -2, -3, 1.5, 4]);
});
