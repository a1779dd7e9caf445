import { test } from 'node:test';
import assert from 'node:assert/strict';
import { keyActions, keyStick, padActions, padStick, resolveTarget } from '../../web/ui/input_map.js';

test('keys map to taps on the HUD, game keys, buttons, dialogs and the page', () => {
  const cases = [
    ['Digit1', '1', true, [{ tap: 'Controls/Punch1' }]],
    ['Digit3', '3', true, [{ tap: 'Controls/Punch3' }]],
    ['Digit4', '4', true, [{ tap: 'Controls/Kick1' }]],
    ['Digit6', '6', true, [{ tap: 'Controls/Kick3' }]],
    ['KeyJ', 'j', true, [{ tap: 'Controls/Punch' }]],
    ['KeyK', 'k', true, [{ tap: 'Controls/Kick' }]],
    ['KeyF', 'f', true, [{ tap: 'Controls/Fly' }]],
    ['KeyT', 't', true, [{ tap: 'Controls/Transform' }]],
    ['KeyR', 'r', true, [{ tap: 'SprayButton' }]],
    ['KeyP', 'p', true, [{ tap: 'PauseBtn' }]],
    ['Enter', 'Enter', true, [{ dialog: 'primary' }]],
    ['Escape', 'Escape', true, [{ dialog: 'cancel' }]],
    ['ArrowLeft', 'ArrowLeft', true, [{ key: 'LeftArrow', down: true }]],
    ['ArrowLeft', 'ArrowLeft', false, [{ key: 'LeftArrow', down: false }]],
    ['Space', ' ', true, [{ key: 'Space', down: true }]],
    ['ShiftLeft', 'Shift', true, [{ button: 'Sprint', down: true }]],
    ['ShiftLeft', 'Shift', false, [{ button: 'Sprint', down: false }]],
    ['Digit1', '1', false, []],
    ['Slash', '?', true, [{ help: true }]],
    ['KeyH', 'h', true, [{ help: true }]],
    ['KeyM', 'm', true, [{ mute: true }]],
    ['KeyZ', 'z', true, []],
  ];
  for (const [code, key, down, want] of cases) assert.deepEqual(keyActions(code, key, down), want, `${code} ${down}`);
  assert.deepEqual(keyActions('Digit1', '1', true, true), []);
});

test('held movement keys make a stick of unit length; opposite keys cancel', () => {
  const cases = [[[], [0, 0]], [['KeyW'], [0, 1]], [['ArrowDown'], [0, -1]], [['KeyA', 'KeyD'], [0, 0]],
                 [['KeyD', 'KeyW'], [Math.SQRT1_2, Math.SQRT1_2]], [['KeyW', 'ArrowUp'], [0, 1]]];
  for (const [held, want] of cases) {
    const got = keyStick(new Set(held));
    assert.ok(Math.abs(got[0] - want[0]) < 1e-9 && Math.abs(got[1] - want[1]) < 1e-9, `${held}: ${got}`);
  }
});

test('gamepad buttons act on the press only; the stick has a dead zone and a d-pad', () => {
  const pad = (pressed, axes = [0, 0]) => ({ buttons: Array.from({ length: 16 }, (_, i) => pressed.includes(i)), axes });
  assert.deepEqual(padActions(pad([]), pad([0])), [{ tap: 'Controls/Punch' }]);
  assert.deepEqual(padActions(pad([0]), pad([0])), []);
  assert.deepEqual(padActions(pad([0, 4]), pad([1])), [{ tap: 'Controls/Kick' }, { button: 'Sprint', down: false }]);
  assert.deepEqual(padActions(null, pad([9])), [{ dialog: 'primary' }]);
  assert.deepEqual(padStick(pad([], [0.1, -0.1])), [0, 0]);
  assert.deepEqual(padStick(pad([], [0.5, -0.5])), [0.5, 0.5]);
  assert.deepEqual(padStick(pad([12], [0, 0])), [0, 1]);
});

test('taps resolve by path tail among interactable buttons; dialogs pick confirm and cancel', () => {
  const b = (id, path, interactable = true) => ({ id, path, interactable });
  const menu = [b(1, 'Canvas/Play'), b(2, 'Canvas/Exit'), b(3, 'Canvas/ExitDialog/Yes'), b(4, 'Canvas/ExitDialog/No')];
  const level = [b(10, 'Level/Canvas/Controls/Punch1'), b(11, 'Level/Canvas/Controls/Punch'), b(12, 'Level/Canvas/PauseBtn'),
                 b(13, 'Level/Canvas/Controls/Kick1', false)];
  const cases = [
    [{ tap: 'Controls/Punch1' }, level, 10], [{ tap: 'Controls/Punch' }, level, 11],
    [{ tap: 'Controls/Kick1' }, level, null], [{ tap: 'Controls/Fly' }, level, null],
    [{ dialog: 'primary' }, menu, 3], [{ dialog: 'cancel' }, menu, 4],
    [{ dialog: 'cancel' }, level, 12], [{ dialog: 'primary' }, level, null],
    [{ dialog: 'primary' }, [b(20, 'Canvas/Play'), b(21, 'Canvas/Continue')], 21],
    [{ dialog: 'cancel' }, [b(30, 'Canvas/Back'), b(31, 'Canvas/Panel/Back')], 31],
  ];
  for (const [action, buttons, want] of cases) {
    assert.equal(resolveTarget(action, buttons)?.id ?? null, want, JSON.stringify(action));
  }
});
