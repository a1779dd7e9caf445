import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { recipeFor, cueForSound, cuesForState, footfalls, stepFor, musicFor, musicState, carMotion } from '../../web/audio/cues.js';
import { LENGTHS } from '../../web/audio/synth.js';
import { SONGS } from '../../web/audio/music.js';
import { Voices } from '../../web/audio/voices.js';
import { Settings } from '../../web/audio/settings.js';

const assets = path.join(path.dirname(fileURLToPath(import.meta.url)), '../../content/assets');
const clips = readdirSync(assets).flatMap((f) => Object.keys(JSON.parse(readFileSync(path.join(assets, f), 'utf8')).clips ?? {}));

test('every clip of the game gets the sound its name asks for, and every such sound exists', () => {
  const cases = [
    ['hero_punch_hit', 'impact'], ['opp_enemy_punch', 'impact'], ['hero_body_hit_2', 'punch'], ['hero_gun_hit_1', 'bullet'],
    ['opp_bullet_hit', 'bullet'], ['opp_prop_hit', 'prop'], ['world_car_explosion', 'explosion'], ['ui_click', 'click'],
    ['level_complete', 'success'], ['rescue_crowd_cheer', 'cheer'], ['level_fail', 'failure'], ['level_music', null],
    ['hero_footsteps', null], ['clock_tick', 'tick'], ['opp_gun_shot', 'gunshot'], ['jail_laser_shot', 'laser'],
    ['opp_gun_reload', 'reload'], ['jail_fire', 'fire'], ['rescue_fire_crackle', 'fire'], ['rescue_water_spray', 'spray'],
    ['rescue_helicopter', 'rotor'], ['rescue_help_cry', 'cry'], ['rescue_crowd_gasp', 'gasp'], ['opp_enemy_down', 'groan'],
    ['opp_enemy_hurt', 'grunt'], ['something_new', 'click'],
  ];
  for (const [clip, recipe] of cases) assert.equal(recipeFor(clip), recipe, clip);
  assert.ok(clips.length > 20);
  for (const clip of clips) {
    const cue = cueForSound({ clip }, {});
    assert.ok(cue === null || cue in LENGTHS, `${clip} asks for '${cue}', which is no sound`);
  }
});

test('a landed blow sounds by its kind: punch, kick, hammer, a car', () => {
  const cases = [
    [{ clip: 'hero_punch_hit' }, { state: 'Punch 1' }, 'punch'], [{ clip: 'hero_punch_hit' }, { state: 'Kick 3' }, 'kick'],
    [{ clip: 'hero_punch_hit' }, { state: 'KB_p_SideKick_R' }, 'kick'], [{ clip: 'hero_punch_hit' }, { state: 'Idle', hammer: true }, 'hammer'],
    [{ clip: 'opp_enemy_punch' }, { state: 'Kick 1' }, 'kick'], [{ clip: 'opp_enemy_punch' }, { state: 'Punch 2' }, 'punch'],
    [{ clip: 'opp_prop_hit' }, { car: true }, 'car'], [{ clip: 'opp_prop_hit' }, {}, 'prop'],
  ];
  for (const [ev, source, cue] of cases) assert.equal(cueForSound(ev, source), cue, `${ev.clip} ${JSON.stringify(source)}`);
});

test('a kicked car is heard once as it flies up; a car driving or settling is not', () => {
  const heights = (ys) => {
    let m;
    return ys.map(([y, frame]) => (m = carMotion(m, y, frame)).struck);
  };
  assert.deepEqual(heights([[0.5, 0], [0.5, 1], [0.6, 2], [0.7, 3], [0.8, 4], [0.8, 5]]), [false, false, true, false, false, false]);
  assert.deepEqual(heights([[0.5, 0], [0.51, 1], [0.5, 2], [0.49, 3]]), [false, false, false, false], 'bumps on the road');
  assert.deepEqual(heights([[0.5, 0], [0.6, 1], [0.6, 1], [0.7, 2]]), [false, true, false, false], 'the same frame twice');
  assert.deepEqual(heights([[3, 0], [2, 1], [1, 2]]), [false, false, false], 'falling back down');
});

test('a state change swings, falls or transforms once and holds flight and spray while they last', () => {
  const cases = [
    ['Idle', 'Punch 1', false, ['swing'], null], ['Idle', 'Kick 2', true, ['swingHeavy'], null], ['Punch 1', 'Punch 1', false, [], null],
    ['Movement', 'Death', false, ['bodyfall'], null], ['Movement', 'Reaction 6', false, ['bodyfall'], null],
    ['Movement', 'Reaction 2', false, [], null], ['Idle', 'Transformation', false, ['transform'], null],
    ['Idle', 'Fly', false, [], 'flight'], ['Fly', 'Fly', false, [], 'flight'], ['Idle', 'Spray', false, [], 'spray'],
    ['Fly', 'Idle', false, [], null],
  ];
  for (const [prev, next, giant, once, hold] of cases) {
    assert.deepEqual(cuesForState(prev, next, giant), { once, hold }, `${prev} → ${next}`);
    for (const c of [...once, hold].filter(Boolean)) assert.ok(c in LENGTHS, c);
  }
});

test('a foot comes down every half turn of the walk, on the level\'s floor, and the giant stomps', () => {
  assert.equal(footfalls(0.1, 0.2), 0);
  assert.equal(footfalls(3.1, 3.2), 1);
  assert.equal(footfalls(0, 2 * Math.PI + 0.1), 2);
  assert.deepEqual(['Scene', 'City', 'Rescue'].map((s) => stepFor(s, false)), ['stepHard', 'stepStreet', 'stepStreet']);
  assert.equal(stepFor('Scene', true), 'stomp');
});

test('at most N sounds play at once; a voice frees when its sound has rung out; muted, nothing plays', () => {
  const v = new Voices(3);
  assert.deepEqual([0, 0.01, 0.02, 0.03].map((t) => v.admit(t, 0.5)), [true, true, true, false]);
  assert.equal(v.busy(0.3), 3);
  assert.equal(v.admit(0.505, 0.5), true, 'the first sound has rung out');
  v.muted = true;
  assert.equal(v.admit(10, 0.1), false);
  assert.equal(v.busy(10), 0);
});

const ui = (id, name, parent = 0, active = true) => ({ id, name, parent, active, ui: {} });
const modelOf = (scene, objects) => ({ scene, objects: new Map(objects.map((o) => [o.id, o])) });

test('each kind of scene has its music, which ducks under dialogs and stops on the pause screen', () => {
  assert.deepEqual(['MainMenu', 'Shop', 'Scene', 'City', 'Rescue', 'Nowhere'].map(musicFor), ['menus', 'menus', 'jail', 'city', 'rescue', null]);
  for (const kind of ['menus', 'jail', 'city', 'rescue']) assert.ok(SONGS[kind], kind);
  const canvas = ui(1, 'Canvas');
  const cases = [
    [[canvas, ui(2, 'SuccessPanel', 1, false), ui(3, 'PausedPanel', 1, false)], { kind: 'jail', duck: false, paused: false }],
    [[canvas, ui(2, 'SuccessPanel', 1, true)], { kind: 'jail', duck: true, paused: false }],
    [[canvas, ui(2, 'FailedPanel', 1, true)], { kind: 'jail', duck: true, paused: false }],
    [[canvas, ui(3, 'PausedPanel', 1, true)], { kind: 'jail', duck: false, paused: true }],
    [[{ ...canvas, active: false }, ui(3, 'PausedPanel', 1, true)], { kind: 'jail', duck: false, paused: false }],
  ];
  for (const [objects, want] of cases) assert.deepEqual(musicState(modelOf('Scene', objects)), want, JSON.stringify(objects));
});

class MemoryStorage {
  constructor(items = {}) { this.items = { ...items }; }
  getItem(k) { return k in this.items ? this.items[k] : null; }
  setItem(k, v) { this.items[k] = String(v); }
}

test('music and effects volume, mute and reduced motion are remembered; a bad saved value falls back', () => {
  const store = new MemoryStorage();
  const first = new Settings(store, false);
  assert.deepEqual([first.music, first.effects, first.muted, first.reducedMotion], [0.5, 0.8, false, false]);
  first.set({ music: 0.2, effects: 1.7, reducedMotion: true });
  const again = new Settings(store, false);
  assert.deepEqual([again.music, again.effects, again.muted, again.reducedMotion], [0.2, 1, false, true]);
  assert.equal(new Settings(new MemoryStorage(), true).reducedMotion, true, 'a first visit follows the system');
  assert.equal(new Settings(new MemoryStorage({ 'brawl.muted': '1' })).muted, true, 'the old mute switch still counts');
  const broken = new Settings(new MemoryStorage({ 'brawl.settings': '{"music":"loud"' }));
  assert.deepEqual([broken.music, broken.effects], [0.5, 0.8]);
});
