import { test } from 'node:test';
import assert from 'node:assert/strict';
import { classifyState, poseFor, strike, stateSeconds } from '../../web/scene/pose.js';

test('state names of every animator map to the motion they show', () => {
  const cases = [
    ['Idle', 'idle', 1], ['Idle 0', 'idle', 1], ['Movement', 'move', 1], ['Locomotion', 'move', 1],
    ['Giant Movement', 'move', 1], ['Fly', 'flight', 1], ['Carry', 'carry', 1],
    ['Punch 1', 'punch', 1], ['Punch 3', 'punch', 3], ['KB_p_Hook_L', 'punch', 2],
    ['Kick 2', 'kick', 2], ['KB_p_SideKick_R', 'kick', 2], ['Kick 3', 'kick', 3],
    ['Reaction 4', 'hit', 3], ['Body Hit', 'hit', 1], ['Hit', 'hit', 1], ['Dead', 'death', 1],
    ['Death', 'death', 1], ['Dead Thrown', 'death', 1], ['Transformation', 'transform', 1],
    ['Spray', 'spray', 1], ['Rescue', 'reach', 1], ['Calling for help', 'wave', 1],
    ['Falling', 'flail', 1], ['Shooting', 'aim', 1], ['Lifting the boy', 'carry', 1],
    ['Rushing into the fire', 'run', 1], ['Standing calm', 'idle', 1],
  ];
  for (const [name, kind, variant] of cases) assert.deepEqual(classifyState(name), { kind, variant }, name);
});

test('an attack strikes at its peak and is back by its end', () => {
  assert.deepEqual([strike(0), strike(0.35), strike(1)], [0, 1, 0]);
  const jab = poseFor('Punch 1', 0.35);
  assert.ok(Math.abs(jab.arms.r.raise - Math.PI / 2) < 0.05 && jab.arms.r.elbow < 0.1, 'right arm straight forward');
  assert.ok(jab.arms.l.elbow > 1.5, 'left hand stays on guard');
  const hook = poseFor('Punch 2', 0.35);
  assert.ok(hook.arms.l.raise > 1.4 && hook.arms.r.elbow > 1.5, 'the second punch is the left');
  assert.ok(poseFor('Punch 3', 0.35).arms.r.raise > 2.5, 'the third punch goes up');
  assert.ok(poseFor('Kick 1', 0.35).legs.r.raise > 1.4 && poseFor('Kick 2', 0.35).legs.l.side > 0.8);
  assert.ok(poseFor('Kick 3', 0.35).legs.r.raise > poseFor('Kick 1', 0.35).legs.r.raise, 'the third kick is high');
  assert.ok(poseFor('Kick 1', 1).legs.r.raise < 0.01);
});

test('walking swings legs in opposition and runs swing wider; standing still does not', () => {
  const walk = poseFor('Movement', 0, Math.PI / 2, 0.3);
  const run = poseFor('Movement', 0, Math.PI / 2, 1);
  assert.ok(walk.legs.l.raise > 0.2 && Math.abs(walk.legs.l.raise + walk.legs.r.raise) < 1e-9);
  assert.ok(run.legs.l.raise > walk.legs.l.raise);
  assert.equal(poseFor('Idle', 0.5, Math.PI / 2, 0).legs.l.raise, 0);
});

test('death ends lying on the back, flight lies forward, a hit leans back', () => {
  assert.ok(Math.abs(poseFor('Dead', 1).fall + Math.PI / 2) < 1e-9);
  assert.ok(Math.abs(poseFor('Dead', 0).fall) < 1e-9);
  assert.ok(poseFor('Fly', 0.3).pitch > 1.2);
  assert.ok(poseFor('Reaction 1', 0.2).lean < -0.4);
  assert.ok(poseFor('Carry', 0).arms.l.raise > 1 && poseFor('Carry', 0).arms.r.raise > 1);
});

test('attacks play quicker than a death; every kind of state has a length', () => {
  assert.ok(stateSeconds('Punch 1') < stateSeconds('Dead'));
  for (const name of ['Idle', 'Movement', 'Fly', 'Carry', 'Reaction 2', 'Spray', 'Calling for help', 'Shooting']) {
    assert.ok(stateSeconds(name) > 0, name);
  }
});
