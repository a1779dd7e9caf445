import { test } from 'node:test';
import assert from 'node:assert/strict';
import { lookOf, imageColour } from '../../web/ui/look.js';

const ui = (name, extra = {}) => ({ name, types: ['UiRect', 'Image'], image: { color: [1, 1, 1, 1] }, ...extra });

test('each kind of UI element gets its own look', () => {
  const cases = [
    [ui('Play', { button: { interactable: true } }), null, 'button'],
    [ui('Joystick', { types: ['UiRect', 'Image', 'Joystick'] }), null, 'stick'],
    [ui('Knob'), { name: 'Joystick', types: ['Joystick'] }, 'knob'],
    [ui('Fill'), { name: 'HealthBar' }, 'health'],
    [ui('Fill'), { name: 'TransformBar' }, 'transform'],
    [ui('Fill'), { name: 'StaminaBar' }, 'stamina'],
    [ui('Fill'), { name: 'Progress' }, 'bar'],
    [ui('ConsentPanel'), null, 'panel'],
  ];
  for (const [obj, parent, want] of cases) assert.equal(lookOf(obj, parent), want, obj.name);
});

test('default white takes the look with its alpha; any other colour is drawn as given', () => {
  const button = ui('Play', { button: { interactable: true } });
  assert.deepEqual(imageColour(button, null), [0.2, 0.4, 0.78, 1]);
  button.image.color = [1, 1, 1, 0.5];
  assert.deepEqual(imageColour(button, null), [0.2, 0.4, 0.78, 0.5]);
  button.image.color = [0.85, 0.3, 0.2, 0.9];
  assert.deepEqual(imageColour(button, null), [0.85, 0.3, 0.2, 0.9]);
});
