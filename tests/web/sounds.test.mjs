import { test } from 'node:test';
import assert from 'node:assert/strict';
import { recipeFor } from '../../web/audio/sounds.js';

test('every clip of the game gets the sound its name asks for', () => {
  const cases = [
    ['hero_punch_hit', 'hit'], ['hero_body_hit_2', 'hit'], ['opp_prop_hit', 'hit'], ['world_car_explosion', 'explosion'],
    ['ui_click', 'click'], ['level_complete', 'success'], ['rescue_crowd_cheer', 'success'], ['level_fail', 'failure'],
    ['level_music', 'music'], ['clock_tick', 'tick'], ['opp_gun_shot', 'zap'], ['jail_laser_shot', 'zap'],
    ['opp_gun_reload', 'clack'], ['hero_footsteps', 'step'], ['jail_fire', 'crackle'], ['rescue_water_spray', 'hiss'],
    ['rescue_helicopter', 'rotor'], ['rescue_help_cry', 'voice'], ['opp_enemy_down', 'voice'], ['something_new', 'click'],
  ];
  for (const [clip, recipe] of cases) assert.equal(recipeFor(clip), recipe, clip);
});
