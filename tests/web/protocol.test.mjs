import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createModel, applyMessage, decode, activeInHierarchy, reconnectDelay } from '../../web/net/protocol.js';

const obj = (id, parent, extra = {}) => ({ id, parent, name: `o${id}`, path: `o${id}`, active: true,
  pos: [0, 0, 0], rot: [0, 0, 0, 1], scale: [1, 1, 1], types: [], ...extra });

function loaded() {
  const m = createModel();
  applyMessage(m, { t: 'hello', v: 1, role: 'control', fps: 60, ref: [1280, 720] });
  applyMessage(m, { t: 'snapshot', f: 10, scene: 'City', index: 3, ts: 1,
    cam: { id: 7, pos: [0, 8, -12], rot: [0, 0, 0, 1], fov: 60, near: 0.3, far: 1000 },
    objects: [obj(1, 0), obj(2, 1, { text: { value: 'Play', color: [1, 1, 1, 1], size: 14 } }),
              obj(3, 2, { image: { sprite: 'b', color: [1, 1, 1, 1], fill: 1, img: null },
                          button: { interactable: true },
                          ui: { amin: [0, 0], amax: [0, 0], pivot: [0, 0], pos: [0, 0], size: [1, 1] } }),
              obj(4, 0, { render: { kind: 'mesh', enabled: true, mesh: 'Cube', mats: [{ name: 'a', color: [1, 1, 1, 1], tex: null, img: null, off: [0, 0], tile: [1, 1] }] },
                          anim: { ctrl: 'hero', state: 'Idle', nt: 0, params: { Speed: 0, flymode: false } } })] });
  return m;
}

test('a snapshot replaces everything and builds the tree parents first', () => {
  const m = loaded();
  assert.deepEqual(m.roots, [1, 4]);
  assert.deepEqual(m.objects.get(1).children, [2]);
  assert.equal(m.scene, 'City');
  applyMessage(m, { t: 'snapshot', f: 20, scene: 'Jail', index: 1, objects: [obj(9, 0)] });
  assert.deepEqual([...m.objects.keys()], [9]);
  assert.deepEqual(m.roots, [9]);
  assert.equal(m.cam, null);
});

test('an update applies each kind of change to its object', () => {
  const m = loaded();
  const ch = applyMessage(m, { t: 'u', f: 11,
    xf: [[4, 1, 2, 3, 0, 0.38, 0, 0.92], [2, 5, 5, 5, 0, 0, 0, 1, 2, 2, 2]],
    act: [[3, 0]], text: [[2, '0:58']], tcolor: [[2, [1, 0, 0, 1]]], fill: [[3, 0.75]],
    icolor: [[3, [1, 1, 1, 0.5]]], isprite: [[3, 'lock', '/img/3/0']], btn: [[3, false]],
    rect: [[3, 20, 0, 100, 50]], mat: [[4, 0, { color: [1, 0, 0, 1], tex: 'brick' }]],
    ren: [[4, false]], anim: [[4, 'Punch 1', 0.1, { Speed: 1 }]], ts: 0 });
  const o2 = m.objects.get(2); const o3 = m.objects.get(3); const o4 = m.objects.get(4);
  assert.deepEqual([o4.pos, o4.rot, o4.scale], [[1, 2, 3], [0, 0.38, 0, 0.92], [1, 1, 1]]);
  assert.deepEqual(o2.scale, [2, 2, 2]);
  assert.equal(o3.active, false);
  assert.deepEqual(o2.text, { value: '0:58', color: [1, 0, 0, 1], size: 14 });
  assert.deepEqual(o3.image, { sprite: 'lock', color: [1, 1, 1, 0.5], fill: 0.75, img: '/img/3/0' });
  assert.equal(o3.button.interactable, false);
  assert.deepEqual([o3.ui.pos, o3.ui.size], [[20, 0], [100, 50]]);
  assert.deepEqual(o4.render.mats[0], { name: 'a', color: [1, 0, 0, 1], tex: 'brick', img: null, off: [0, 0], tile: [1, 1] });
  assert.equal(o4.render.enabled, false);
  assert.deepEqual(o4.anim, { ctrl: 'hero', state: 'Punch 1', nt: 0.1, params: { Speed: 1, flymode: false } });
  assert.equal(m.timeScale, 0);
  assert.equal(m.frame, 11);
  assert.deepEqual([...ch.dirty].sort(), [2, 3, 4]);
  assert.deepEqual([...ch.animated], [4]);
});

test('spawned objects join their parent; gone removes the object with its children', () => {
  const m = loaded();
  applyMessage(m, { t: 'u', f: 11, spawn: [obj(5, 1), obj(6, 5)] });
  assert.deepEqual(m.objects.get(1).children, [2, 5]);
  const ch = applyMessage(m, { t: 'u', f: 12, gone: [1] });
  assert.deepEqual(ch.removed.sort(), [1, 2, 3, 5, 6]);
  assert.deepEqual([...m.objects.keys()], [4]);
  assert.deepEqual(m.roots, [4]);
});

test('an object that comes again whole replaces its old self, keeps its children and can move', () => {
  const m = loaded();
  const ch = applyMessage(m, { t: 'u', f: 11, spawn: [obj(2, 4, { text: undefined, name: 'Moved', types: ['Light'] })] });
  assert.deepEqual([...ch.respawned], [2]);
  const o2 = m.objects.get(2);
  assert.deepEqual([o2.name, o2.text, o2.children], ['Moved', undefined, [3]]);
  assert.deepEqual([m.objects.get(1).children, m.objects.get(4).children], [[], [2]]);
  assert.equal(activeInHierarchy(m, 3), true);
  applyMessage(m, { t: 'u', f: 12, gone: [4] });
  assert.deepEqual([...m.objects.keys()], [1]);
});

test('updates naming unknown ids or missing components change nothing and do not throw', () => {
  const m = loaded();
  const before = JSON.stringify([...m.objects.values()]);
  const ch = applyMessage(m, { t: 'u', f: 11, xf: [[99, 1, 1, 1, 0, 0, 0, 1]], text: [[4, 'x']],
    fill: [[1, 0.5]], rect: [[1, 0, 0, 1, 1]], mat: [[99, 0, {}]], anim: [[2, 'Run', 0, {}]], gone: [77] });
  assert.equal(JSON.stringify([...m.objects.values()]), before);
  assert.deepEqual([...ch.dirty], []);
});

test('sounds, addresses and the camera come out as events; roles and errors are kept', () => {
  const m = loaded();
  const cam = { id: 7, pos: [1, 2, 3], rot: [0, 0, 0, 1], fov: 50, near: 0.1, far: 500 };
  const ch = applyMessage(m, { t: 'u', f: 11, cam, url: ['https://example.com/rate'],
    sound: [{ id: 4, clip: 'punch_hit', pos: [0, 1, 2], vol: 1, loop: false }] });
  assert.deepEqual([ch.camera, m.cam, ch.urls, ch.sounds.map((s) => s.clip)],
    [true, cam, ['https://example.com/rate'], ['punch_hit']]);
  assert.ok(applyMessage(m, { t: 'role', role: 'watch' }).role);
  assert.equal(m.role, 'watch');
  assert.match(applyMessage(m, { t: 'error', msg: "unknown button 'Jump2'" }).errors[0], /Jump2/);
  assert.equal(applyMessage(m, { t: 'hello', v: 2, role: 'control' }).errors.length, 1);
});

test('a watched autopilot run: hello says so with its speed, and speed messages change it', () => {
  const m = loaded();
  assert.deepEqual([m.autopilot, m.speed], [false, 1]);
  applyMessage(m, { t: 'hello', v: 1, role: 'watch', autopilot: true, speed: 4 });
  assert.deepEqual([m.autopilot, m.speed], [true, 4]);
  assert.ok(applyMessage(m, { t: 'speed', x: 0 }).speed);
  assert.equal(m.speed, 0);
  assert.equal(applyMessage(m, { t: 'speed', x: 'fast' }).speed, false);
  assert.equal(m.speed, 0);
});

test('decode takes JSON objects with a message name only', () => {
  for (const [text, ok] of [['{"t":"u"}', true], ['{"t":1}', false], ['[1]', false], ['nope', false], ['null', false]]) {
    assert.equal(decode(text) !== null, ok, text);
  }
});

test('active in hierarchy needs every parent active', () => {
  const m = loaded();
  assert.equal(activeInHierarchy(m, 3), true);
  m.objects.get(1).active = false;
  assert.equal(activeInHierarchy(m, 3), false);
  assert.equal(activeInHierarchy(m, 4), true);
  assert.equal(activeInHierarchy(m, 42), false);
});

test('reconnect waits longer after each failure, up to a cap', () => {
  assert.deepEqual([0, 1, 2, 3, 10].map((n) => reconnectDelay(n, 250, 4000)), [250, 500, 1000, 2000, 4000]);
});

test('a replay announces its timeline; a take-over ends it and gives the page its role', () => {
  const m = createModel();
  let ch = applyMessage(m, { t: 'hello', v: 1, role: 'watch', fps: 60, autopilot: false, speed: 0, replay: { frames: 7200 } });
  assert.deepEqual(m.replay, { frames: 7200 });
  assert.equal(m.speed, 0);
  assert.ok(ch.speed);
  ch = applyMessage(m, { t: 'takeover', f: 1800, role: 'control' });
  assert.deepEqual([m.replay, m.role, m.autopilot, m.speed, ch.role, ch.speed], [null, 'control', false, 1, true, true]);
  applyMessage(m, { t: 'hello', v: 1, role: 'watch', fps: 60, autopilot: true, speed: 1 });
  assert.equal(m.replay, null, 'an autopilot run has no timeline');
  applyMessage(m, { t: 'hello', v: 1, role: 'watch', fps: 60, replay: { frames: 'many' } });
  assert.equal(m.replay, null, 'a timeline needs a frame count');
});

test('a notice for the person is passed on as its text; one without text is none', () => {
  const m = loaded();
  assert.equal(applyMessage(m, { t: 'notice', msg: 'progress could not be saved' }).notice, 'progress could not be saved');
  assert.equal(applyMessage(m, { t: 'notice', msg: 5 }).notice, null);
  assert.equal(applyMessage(m, { t: 'bye' }).notice, null);
});
