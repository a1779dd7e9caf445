import { test } from 'node:test';
import assert from 'node:assert/strict';
import { patternFor } from '../../web/scene/textures.js';

test('a texture without an image is drawn as the pattern its name, or its material name, asks for', () => {
  const cases = [
    [['city_facade', 'city_brick'], 'windows'], [['jail_ground_1', 'jail_floor'], 'tiles'],
    [[null, 'city_asphalt'], 'asphalt'], [[null, 'city_lawn'], 'grass'], [['city_neon_sheet', 'city_neon'], 'neon'],
    [['world_fire_sheet', null], 'flames'], [[null, 'city_bench_wood'], 'planks'], [[null, 'world_car_paint'], null],
  ];
  for (const [names, want] of cases) assert.equal(patternFor(...names)?.name ?? null, want, names.join(' '));
});
