import { test } from 'node:test';
import assert from 'node:assert/strict';
import { hitOf, dropFeedback } from '../../web/scene/feedback_rules.js';
import { Burst } from '../../web/scene/feedback.js';

test('a reaction starting, or struck again inside one, is a hit; Reaction 6 knocks down; a death is told once', () => {
  const cases = [
    ['Movement', 'Reaction 1', {}, 'hit'], ['Firststate', 'Body Hit', {}, 'hit'], ['Aiming', 'Hit', {}, 'hit'],
    ['Movement', 'Reaction 6', {}, 'knockdown'], ['Reaction 2', 'Reaction 2', { ActionToReaction: true }, 'hit'],
    ['Reaction 2', 'Reaction 2', { ActionToReaction: false }, null], ['Movement', 'Death', {}, 'death'],
    ['Death', 'Death', {}, null], ['Firststate', 'Dead Thrown', {}, 'death'], ['Idle', 'Punch 1', {}, null],
  ];
  for (const [prev, state, params, want] of cases) assert.equal(hitOf(prev, state, params), want, `${prev} → ${state}`);
});

test('a bigger drop shakes harder; the enemy shows the fill it lost, the hero sees red; reduced motion neither shakes nor flashes', () => {
  const small = dropFeedback(0.08, false, false);
  const big = dropFeedback(0.15, false, false);
  assert.ok(big.shake > small.shake && small.shake > 0 && big.shake < 0.3);
  assert.deepEqual([small.number, big.number, small.vignette], ['-8', '-15', 0]);
  const hero = dropFeedback(0.1, true, false);
  assert.equal(hero.number, null);
  assert.ok(hero.vignette > 0 && hero.vignette <= 0.85, 'the red edge leaves the middle of the screen clear');
  const calm = dropFeedback(0.15, true, true);
  assert.deepEqual([calm.shake, calm.flash], [0, 0]);
  assert.ok(calm.vignette > 0);
});

test('a pool of sparks draws only while some live, and spent ones wait out of every view', () => {
  const sparks = new Burst(0.13, 8, 0);
  sparks.tick(0.016, 9, 2);
  assert.equal(sparks.points.visible, false, 'a pool with nothing alive is drawn');
  sparks.emit({ x: 0, y: 1, z: 0 }, 3, 4, 2, 0.3, [1, 1, 1]);
  sparks.tick(0.016, 9, 2);
  assert.equal(sparks.points.visible, true);
  for (let i = 0; i < 40; i++) sparks.tick(0.016, 9, 2);
  assert.equal(sparks.points.visible, false);
  for (let j = 0; j < 8; j++) assert.ok(sparks.pos[j * 3 + 1] < -1e5, `spark ${j} waits at y ${sparks.pos[j * 3 + 1]}`);
});
