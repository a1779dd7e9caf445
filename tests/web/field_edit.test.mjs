import { test } from 'node:test';
import assert from 'node:assert/strict';
import { editorFor, readEdit, PendingEdits, describeEdit, replyTo } from '../../web/ui/field_edit.js';
import { createModel, applyMessage } from '../../web/net/protocol.js';
import { diffLines } from '../../web/ui/save_dialog.js';

const reach = { name: 'reach', kind: 'float', value: 1.5, settable: true, min: 0, max: 10 };
const hp = { name: 'HP', kind: 'int', value: 10, settable: true, min: 1 };
const mode = { name: 'mode', kind: 'enum', value: 'Walk', settable: true, options: ['Idle', 'Walk', 'Run'] };
const tint = { name: 'tint', kind: 'colour', value: [1, 0, 0, 1], settable: true };
const offset = { name: 'offset', kind: 'vec3', value: [0, 1, 0], settable: true };
const on = { name: 'on', kind: 'bool', value: true, settable: true };

test('only settable number, bool, enum, colour and vector fields get a control', () => {
  const cases = [
    [reach, 'number'], [hp, 'number'], [on, 'bool'], [mode, 'enum'], [tint, 'vector'], [offset, 'vector'],
    [{ ...reach, settable: false }, null], [{ name: 'clips', kind: 'list of audio clip', settable: false }, null],
    [{ name: 'target', kind: 'object', settable: true }, null], [{ ...mode, options: [] }, null],
  ];
  for (const [field, control] of cases) assert.equal(editorFor(field)?.control ?? null, control, `${field.name} ${field.kind}`);
  assert.equal(editorFor(tint).size, 4);
  assert.equal(editorFor(offset).size, 3);
});

test('an edit reads as the value the server takes, or is refused with the reason', () => {
  const cases = [
    [reach, '1.8', { value: 1.8 }], [reach, ' 2 ', { value: 2 }], [reach, '-1', { error: 'at least 0' }],
    [reach, '11', { error: 'at most 10' }], [reach, 'far', { error: 'a number, please' }], [reach, '', { error: 'a number, please' }],
    [reach, '1e400', { error: 'a finite number, please' }],
    [hp, '3', { value: 3 }], [hp, '2.5', { error: 'a whole number, please' }], [hp, '0', { error: 'at least 1' }],
    [on, false, { value: false }], [on, 'no', { error: 'true or false' }],
    [mode, 'Run', { value: 'Run' }], [mode, 'Fly', { error: 'one of Idle, Walk, Run' }],
    [offset, ['1', '0', '-2.5'], { value: [1, 0, -2.5] }], [offset, ['1', '0'], { error: '3 numbers' }],
    [offset, ['1', 'x', '0'], { error: 'a number, please' }],
    [tint, ['0', '0.5', '1', '1'], { value: [0, 0.5, 1, 1] }], [tint, ['2', '0', '0', '1'], { error: 'colour parts in 0..1' }],
    [{ ...reach, settable: false }, '1', { error: 'this field cannot be changed' }],
  ];
  for (const [field, input, want] of cases) assert.deepEqual(readEdit(field, input), want, `${field.name} ${JSON.stringify(input)}`);
});

test('a fork gathers the last edit of each field and follows its objects after a seek back', () => {
  const edits = new PendingEdits();
  const gangster = { id: 7, path: 'Level/Gangster', component: 'FighterEnemy', index: 0, field: 'reach' };
  edits.put({ ...gangster, value: 1.8 });
  edits.put({ ...gangster, field: 'speed', value: 3 });
  edits.put({ ...gangster, value: 1.2 });
  edits.put({ id: 9, path: 'Level/Gone', component: 'HealthManager', index: 1, field: 'HP', value: 2 });
  assert.equal(describeEdit(edits.list()[2]), 'Level/Gone HealthManager[1].HP = 2');
  const m = createModel();
  applyMessage(m, { t: 'snapshot', f: 0, scene: 'City', objects: [{ id: 30, parent: 0, name: 'Level', path: 'Level' },
    { id: 31, parent: 30, name: 'Gangster', path: 'Level/Gangster' }] });
  edits.follow(m);
  assert.deepEqual(edits.forkMessage(1200), { t: 'fork', f: 1200, edits: [
    { id: 31, component: 'FighterEnemy', index: 0, field: 'reach', value: 1.2 },
    { id: 31, component: 'FighterEnemy', index: 0, field: 'speed', value: 3 }] });
});

test('the fork and its ghosts are kept from the answers and updates, and go with a clear', () => {
  const m = createModel();
  applyMessage(m, { t: 'snapshot', f: 0, scene: 'City', objects: [] });
  let ch = applyMessage(m, { t: 'fork', ok: true, f: 100, diverge: 130, markers: [[0, 'scene', 'Scene City']] });
  assert.ok(ch.fork);
  assert.deepEqual(m.fork, { f: 100, diverge: 130, markers: [[0, 'scene', 'Scene City']] });
  ch = applyMessage(m, { t: 'u', f: 131, ghost_new: [{ id: 5, path: 'Level/Gangster', anim: { ctrl: 'melee_enemy' } }],
    ghost: [[5, 1, 0, 2, 0, 0, 0, 1], [6, 9, 9, 9, 0, 0, 0, 1]] });
  assert.ok(ch.ghosts);
  assert.deepEqual([...m.ghosts.keys()], [5], 'a pose of a ghost never named is left alone');
  assert.deepEqual(m.ghosts.get(5).pos, [1, 0, 2]);
  applyMessage(m, { t: 'u', f: 132, ghost: [[5, 1.5, 0, 2, 0, 0.38, 0, 0.92]] });
  assert.deepEqual([m.ghosts.get(5).pos, m.ghosts.get(5).rot], [[1.5, 0, 2], [0, 0.38, 0, 0.92]]);
  applyMessage(m, { t: 'u', f: 133, ghost_new: [{ id: 7, path: 'Level/Car' }], ghost_gone: [5] });
  assert.deepEqual([...m.ghosts.keys()], [7], 'a ghost gone from the fork goes');
  applyMessage(m, { t: 'snapshot', f: 90, scene: 'City', objects: [], ghost_new: [{ id: 8, path: 'Level/Car' }], ghost: [[8, 0, 0, 0, 0, 0, 0, 1]] });
  assert.deepEqual([...m.ghosts.keys()], [8], 'a snapshot names every ghost anew');
  applyMessage(m, { t: 'fork', ok: true, clear: true });
  assert.equal(m.fork, null);
  assert.equal(m.ghosts.size, 0);
});

test('a save diff is shown line by line, each as what it does', () => {
  const diff = '--- content/scenes/City.json\n+++ content/scenes/City.json\n@@ -12,3 +12,3 @@\n   "type": "FighterEnemy",\n-  "reach": 1.5,\n+  "reach": 1.8,\n';
  assert.deepEqual(diffLines(diff).map((l) => l.kind), ['file', 'file', 'hunk', 'same', 'del', 'add']);
});

test('a reply is taken by the request it answers or refuses, not by another one waiting', () => {
  const edit = { id: 5, component: 'FighterEnemy', index: 0, field: 'reach', value: 1.8 };
  const set = { kind: 'set', edit }, save = { kind: 'save', edit }, fork = { kind: 'fork' }, clear = { kind: 'clear' };
  const refusal = (of, id, msg = 'no') => ({ t: 'error', msg, ...(of ? { of } : {}), ...(id ? { id } : {}) });
  const cases = [
    [set, refusal('set', 5, 'unknown id 5'), { refused: 'unknown id 5' }],
    [set, refusal('set', 6), null],
    [set, refusal('inspect', 5), null],
    [set, refusal(null, null, 'not JSON'), null],
    [set, { t: 'set', ok: true, f: 3 }, { answer: { t: 'set', ok: true, f: 3 } }],
    [set, { t: 'save', ok: true, file: 'x', diff: '' }, null],
    [save, refusal('save', 5, 'an object the code made'), { refused: 'an object the code made' }],
    [save, refusal('set', 5), null],
    [fork, refusal('fork', null, 'a fork is of a replay'), { refused: 'a fork is of a replay' }],
    [fork, refusal('set', 5), null],
    [fork, refusal('seek'), null],
    [fork, { t: 'fork', ok: true, f: 1, diverge: null, markers: [] }, { answer: { t: 'fork', ok: true, f: 1, diverge: null, markers: [] } }],
    [clear, { t: 'fork', ok: true, clear: true }, { answer: { t: 'fork', ok: true, clear: true } }],
    [clear, refusal('fork'), { refused: 'no' }],
    [null, refusal('set', 5), null],
    [set, { t: 'u', f: 4 }, null],
  ];
  for (const [request, msg, want] of cases) {
    const ch = applyMessage(createModel(), msg);
    assert.deepEqual(replyTo(request, ch), want, `${request?.kind} <- ${JSON.stringify(msg)}`);
  }
});
