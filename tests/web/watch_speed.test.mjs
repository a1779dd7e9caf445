import { test } from 'node:test';
import assert from 'node:assert/strict';
import { SPEEDS, watchKey, watchMessage, speedLabel } from '../../web/ui/watch_speed.js';

test('the bar and its keys choose among the speeds the server takes', () => {
  // [action, speed now, speed before the pause, message sent]
  const cases = [
    ['pause', 1, 1, { t: 'speed', x: 0 }],
    ['pause', 0, 4, { t: 'speed', x: 4 }],
    ['pause', 0, 0, { t: 'speed', x: 1 }],
    ['step', 0, 1, { t: 'step' }],
    ['step', 2, 2, null],
    ['faster', 1, 1, { t: 'speed', x: 2 }],
    ['faster', 16, 16, { t: 'speed', x: 16 }],
    ['faster', 0, 8, { t: 'speed', x: 0.25 }],
    ['slower', 1, 1, { t: 'speed', x: 0.5 }],
    ['slower', 0.25, 0.25, { t: 'speed', x: 0.25 }],
    ['slower', 0, 1, null],
    ['16', 1, 1, { t: 'speed', x: 16 }],
    ['0.25', 2, 2, { t: 'speed', x: 0.25 }],
    ['1', 1, 1, null],
    ['3', 1, 1, null],
    ['takeover', 0, 1, { t: 'takeover' }],
    ['takeover', 16, 16, { t: 'takeover' }],
  ];
  for (const [action, x, before, want] of cases)
    assert.deepEqual(watchMessage(action, x, before), want, `${action} at ${x} (before ${before})`);
});

test('every speed the bar sends is one the server takes, the slowest and fastest included', () => {
  assert.deepEqual(SPEEDS, [0, 0.25, 0.5, 1, 2, 4, 8, 16]);
  for (const x of SPEEDS)
    for (const action of ['pause', 'faster', 'slower'])
      for (const m of [watchMessage(action, x, 2)].filter(Boolean)) assert.ok(SPEEDS.includes(m.x), `${action} at ${x}`);
});

test('keys: Space, . [ ] and nothing else', () => {
  const cases = [['Space', 'pause'], ['Period', 'step'], ['BracketLeft', 'slower'], ['BracketRight', 'faster'],
    ['KeyP', null], ['Comma', null]];
  for (const [code, want] of cases) assert.equal(watchKey(code), want, code);
  assert.equal(speedLabel(0), 'paused');
  assert.equal(speedLabel(0.25), '0.25×');
});
