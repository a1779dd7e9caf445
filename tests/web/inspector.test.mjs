import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createModel, applyMessage } from '../../web/net/protocol.js';
import { treeOf, filterTree, visibleRows } from '../../web/ui/inspector_tree.js';
import { formatField, cssColour } from '../../web/ui/inspector_fields.js';

const obj = (id, parent, name, extra = {}) => ({ id, parent, name, path: name, tag: 'Untagged', layer: 0, active: true, types: [], ...extra });

function model() {
  const m = createModel();
  applyMessage(m, { t: 'snapshot', f: 1, scene: 'Scene', objects: [
    obj(1, 0, 'Level'), obj(2, 1, 'Player', { tag: 'Player', types: ['HealthManager'] }), obj(3, 2, 'Feet'),
    obj(4, 0, 'Missions', { active: false }), obj(5, 4, 'Guard', { tag: 'Enemy', layer: 9 }),
    obj(6, 0, 'GameManager', { keeps: true }), obj(7, 6, 'Music'),
  ] });
  return m;
}

test('the tree keeps the scene order, shows what is hidden and groups what survives scene loads', () => {
  const t = treeOf(model());
  assert.deepEqual(t.scene.map((n) => n.name), ['Level', 'Missions']);
  assert.deepEqual(t.kept.map((n) => n.name), ['GameManager']);
  assert.deepEqual(t.kept[0].children.map((n) => n.name), ['Music']);
  const guard = t.scene[1].children[0];
  assert.deepEqual([guard.active, guard.shown, guard.tag, guard.layer], [true, false, 'Enemy', 9], 'active itself, hidden by its parent');
});

test('the filter keeps matches by name, tag or component type and the way to them', () => {
  const { scene } = treeOf(model());
  const names = (nodes) => visibleRows(nodes, new Set()).map((r) => r.name);
  const cases = [
    ['guard', ['Missions', 'Guard']],
    ['ENEMY', ['Missions', 'Guard']],
    ['healthman', ['Level', 'Player']],
    ['feet', ['Level', 'Player', 'Feet']],
    ['  ', ['Level', 'Player', 'Feet', 'Missions', 'Guard']],
    ['nothing', []],
  ];
  for (const [text, want] of cases) assert.deepEqual(names(filterTree(scene, text)), want, text);
});

test('a collapsed row hides its children and says it has some', () => {
  const rows = visibleRows(treeOf(model()).scene, new Set([1]));
  assert.deepEqual(rows.map((r) => [r.name, r.depth, r.open, r.hasChildren]),
    [['Level', 0, false, true], ['Missions', 0, true, true], ['Guard', 1, true, false]]);
});

test('every kind of field reads as a person expects', () => {
  const cases = [
    [{ kind: 'int', value: 4 }, '4'],
    [{ kind: 'float', value: 1.5 }, '1.5'],
    [{ kind: 'float', value: null }, 'not finite'],
    [{ kind: 'bool', value: false }, 'false'],
    [{ kind: 'string', value: 'Hit' }, '"Hit"'],
    [{ kind: 'vec3', value: [0, 0.9, 0] }, '(0, 0.9, 0)'],
    [{ kind: 'colour', value: [1, 0.5, 0, 1] }, '(1, 0.5, 0, 1)'],
    [{ kind: 'enum', value: 'capsule' }, 'capsule'],
    [{ kind: 'component', value: { id: 9, path: 'Guard/HealthBar/Fill', type: 'Image' } }, 'Guard/HealthBar/Fill (Image)'],
    [{ kind: 'transform', value: { id: 3, path: 'Level/Player/Feet' } }, 'Level/Player/Feet'],
    [{ kind: 'object', value: null }, 'none'],
    [{ kind: 'audio clip', value: 'punch' }, 'punch'],
    [{ kind: 'list of audio clip', value: ['a', 'b'] }, '[2] a, b'],
    [{ kind: 'list of material', value: ['a', null], count: 40 }, '[40] a, none, … 38 more'],
  ];
  for (const [field, want] of cases) assert.equal(formatField(field), want, field.kind);
  assert.equal(cssColour([1, 0.5, 0, 0.25]), 'rgba(255,128,0,0.25)');
});
