import { test } from 'node:test';
import assert from 'node:assert/strict';
import { markerSpots, logRequest, startFilter, pageCovers, currentRow } from '../../web/ui/run_log.js';

test('markers spread along the track, and those too close to tell apart fold into one spot', () => {
  const markers = [[600, 'kill', 'Guard killed'], [0, 'scene', 'Scene Jail'], [602, 'result', 'Mission complete'],
                   [3000, 'dialog', 'RateUsPanel'], [5000, 'kill', 'Beyond the end']];
  const spots = markerSpots(markers, 3000, 600);
  assert.deepEqual(spots.map((s) => [s.frame, s.x, s.kind, s.count]),
    [[0, 0, 'scene', 1], [600, 0.2, 'result', 2], [3000, 1, 'dialog', 2]]);
  assert.equal(spots[1].label, 'Guard killed, Mission complete');
  // On a wide track the kill and the result are apart; a marker past the end stays at the end.
  assert.deepEqual(markerSpots(markers, 3000, 12000).map((s) => s.count), [1, 1, 1, 2]);
  const many = Array.from({ length: 6 }, (_, i) => [i, 'kill', `G${i}`]);
  assert.equal(markerSpots(many, 1000, 100)[0].label, 'G0, G1, G2 and 3 more');
  assert.deepEqual(markerSpots([], 0, 100), []);
});

test('the log asks for the chosen kinds and path from a second before the frame shown', () => {
  const filter = startFilter({ state: 2, anim: 900, text: 4, fill: 50 });
  assert.deepEqual(filter.kinds, { anim: false, fill: false, state: true, text: true });
  assert.deepEqual(logRequest(filter, 600, 60), { t: 'log', from: 540, limit: 100, kinds: ['state', 'text'] });
  const all = { kinds: { state: true, text: true }, path: 'Guard' };
  assert.deepEqual(logRequest(all, 10, 60), { t: 'log', from: 0, limit: 100, path: 'Guard' });
  assert.deepEqual(logRequest({ kinds: { state: false }, path: '' }, 0, 60).kinds, []);
});

test('a new log page is due when the frame leaves the one held', () => {
  const full = { from: 100, events: [[100, 'a'], [150, 'b'], [200, 'c']] };
  const cases = [
    [null, 120, 3, false],
    [full, 99, 3, false],   // before the page
    [full, 150, 3, true],
    [full, 201, 3, false],  // past its last event, and more may follow
    [full, 9999, 10, true], // a short page reaches the run's end
  ];
  for (const [page, frame, limit, want] of cases) assert.equal(pageCovers(page, frame, limit), want, `${frame}`);
  assert.equal(currentRow(full.events, 99), -1);
  assert.equal(currentRow(full.events, 150), 1);
  assert.equal(currentRow(full.events, 500), 2);
});
