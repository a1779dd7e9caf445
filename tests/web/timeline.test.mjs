import { test } from 'node:test';
import assert from 'node:assert/strict';
import { Seeker, clock, frameAt, sliderKey, timelineKey, timelineMessage } from '../../web/ui/timeline.js';

test('the slider keys move a frame, a second or to either end, and stay inside the run', () => {
  // [key, frame now, frame asked for]; the run has 600 frames at 60 fps.
  const cases = [
    ['ArrowRight', 10, 11], ['ArrowUp', 10, 11], ['ArrowLeft', 10, 9], ['ArrowDown', 0, 0], ['ArrowRight', 600, 600],
    ['PageUp', 10, 70], ['PageDown', 100, 40], ['PageDown', 30, 0], ['PageUp', 590, 600],
    ['Home', 321, 0], ['End', 5, 600], ['Enter', 5, null], ['a', 5, null],
  ];
  for (const [key, frame, want] of cases) assert.equal(sliderKey(key, frame, 600, 60), want, `${key} at ${frame}`);
});

test('a point of the track is the frame under it', () => {
  // [x, frame]: a track from 100 to 500 over 800 frames.
  for (const [x, want] of [[100, 0], [300, 400], [500, 800], [50, 0], [900, 800], [301, 402]])
    assert.equal(frameAt(x, 100, 400, 800), want, `x ${x}`);
  assert.equal(frameAt(300, 100, 0, 800), 0, 'a track not laid out');
});

test('the run time is m:ss of the frames', () => {
  for (const [frame, fps, want] of [[0, 60, '0:00'], [59, 60, '0:00'], [60, 60, '0:01'], [3599, 60, '0:59'],
    [18000, 60, '5:00'], [4530, 30, '2:31']]) assert.equal(clock(frame, fps), want, `${frame} at ${fps}`);
});

test('the buttons and keys never run the replay past its ends', () => {
  const at = (frame, x, before = 1) => ({ x, before, frame, end: 600 });
  // [action, state, message]
  const cases = [
    ['pause', at(10, 0), { t: 'speed', x: 1 }],
    ['pause', at(10, 0, 4), { t: 'speed', x: 4 }],
    ['pause', at(10, 2), { t: 'speed', x: 0 }],
    ['pause', at(600, 0), null],
    ['step', at(10, 0), { t: 'step' }],
    ['step', at(600, 0), null],
    ['step', at(10, 1), null],
    ['back', at(10, 0), { t: 'step', back: true }],
    ['back', at(0, 0), null],
    ['back', at(10, 1), null],
    ['faster', at(10, 1), { t: 'speed', x: 2 }],
    ['faster', at(600, 0), null],
    ['8', at(10, 0), { t: 'speed', x: 8 }],
    ['8', at(600, 0), null],
    ['slower', at(10, 2), { t: 'speed', x: 1 }],
    ['takeover', at(600, 0), { t: 'takeover' }],
  ];
  for (const [action, state, want] of cases)
    assert.deepEqual(timelineMessage(action, state), want, `${action} at frame ${state.frame}, ${state.x}x`);
  assert.deepEqual(['Comma', 'Period', 'Space', 'KeyK'].map(timelineKey), ['back', 'step', 'pause', null]);
});

test('a drag sends one seek at a time, and the latest asked follows when its snapshot comes', () => {
  const sent = [];
  const seeker = new Seeker((m) => sent.push(m.f));
  seeker.seek(10);
  seeker.seek(20);
  seeker.seek(30);
  assert.deepEqual(sent, [10], 'one on its way');
  seeker.arrived();
  assert.deepEqual(sent, [10, 30], 'the latest, not every one');
  seeker.arrived();
  seeker.arrived();
  assert.deepEqual(sent, [10, 30], 'nothing more was asked');
  seeker.seek(5);
  assert.deepEqual(sent, [10, 30, 5]);
});
