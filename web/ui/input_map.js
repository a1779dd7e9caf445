// Keys and gamepad turned into the page's actions; pure, for node's test runner.
// An action is {tap: 'path suffix'} (a HUD button), {dialog: 'primary'|'cancel'},
// {key: 'Space', down}, {button: 'Sprint', down}, {help: true}, {mute: true} or {log: true}.

const HUD = 'Controls/';
// Keys by KeyboardEvent.code: the six attacks, the controller punch and kick, fly, transform, spray.
const TAPS = {
  Digit1: HUD + 'Punch1', Digit2: HUD + 'Punch2', Digit3: HUD + 'Punch3',
  Digit4: HUD + 'Kick1', Digit5: HUD + 'Kick2', Digit6: HUD + 'Kick3',
  KeyJ: HUD + 'Punch', KeyK: HUD + 'Kick', KeyF: HUD + 'Fly', KeyT: HUD + 'Transform',
  KeyR: 'SprayButton', KeyP: 'PauseBtn',
};
// Keys the game reads itself (arrows in menus, Space), passed on as `key` messages.
const GAME_KEYS = {
  ArrowLeft: 'LeftArrow', ArrowRight: 'RightArrow', ArrowUp: 'UpArrow', ArrowDown: 'DownArrow',
  Space: 'Space',
};
const STICK_KEYS = {
  KeyW: [0, 1], ArrowUp: [0, 1], KeyS: [0, -1], ArrowDown: [0, -1],
  KeyA: [-1, 0], ArrowLeft: [-1, 0], KeyD: [1, 0], ArrowRight: [1, 0],
};

export const KEY_HELP = [
  ['W A S D / arrows', 'move'], ['Shift', 'sprint'], ['1 2 3', 'punches'], ['4 5 6', 'kicks'],
  ['J / K', 'punch / kick'], ['F', 'fly'], ['T', 'transform'], ['R', 'spray water'],
  ['P', 'pause'], ['Enter / Esc', 'dialog: confirm / cancel (Esc pauses in a level)'],
  ['M', 'sound on / off'], ['H or ?', 'this help'], ['L', 'the log of a replayed run'],
];

// A key typed into a text box of the page (a filter) is text, not a game key or a bar's shortcut.
export function typing(e) {
  return !!e.target?.closest?.('input, textarea, select, [contenteditable="true"]');
}

// A shortcut of a bar (the watch bar or the timeline): the action `keyOf` gives the key, kept
// from the game (Space is the bar's there), a held pause key acting once. Nothing while the bar
// is off, while typing, or with a modifier held.
export function barKey(e, on, keyOf, choose) {
  if (!on || e.ctrlKey || e.metaKey || e.altKey || typing(e)) return;
  const action = keyOf(e.code);
  if (!action) return;
  e.preventDefault();
  e.stopImmediatePropagation();
  if (!e.repeat || action !== 'pause') choose(action);
}

// Actions for one key event (`down` true on press); repeats of a held key give nothing.
export function keyActions(code, key, down, repeat = false) {
  if (repeat) return [];
  const out = [];
  if (GAME_KEYS[code]) out.push({ key: GAME_KEYS[code], down });
  if (code === 'ShiftLeft' || code === 'ShiftRight') out.push({ button: 'Sprint', down });
  if (!down) return out;
  if (TAPS[code]) out.push({ tap: TAPS[code] });
  if (code === 'Enter' || code === 'NumpadEnter') out.push({ dialog: 'primary' });
  if (code === 'Escape') out.push({ dialog: 'cancel' });
  if (code === 'KeyH' || key === '?') out.push({ help: true });
  if (code === 'KeyM') out.push({ mute: true });
  if (code === 'KeyL') out.push({ log: true });
  return out;
}

// The stick from the held keys (a Set of codes): unit length on diagonals.
export function keyStick(held) {
  let x = 0;
  let y = 0;
  for (const code of held) {
    const d = STICK_KEYS[code];
    if (d) { x += d[0]; y += d[1]; }
  }
  x = Math.sign(x);
  y = Math.sign(y);
  const len = Math.hypot(x, y) || 1;
  return [x / len, y / len];
}

// Standard-mapping gamepad buttons: A punch, B kick, X fly, Y transform, RB spray, LB sprint,
// Start confirm, Back cancel.
const PAD_TAPS = { 0: HUD + 'Punch', 1: HUD + 'Kick', 2: HUD + 'Fly', 3: HUD + 'Transform', 5: 'SprayButton' };
const DEAD_ZONE = 0.2;

// Actions between two gamepad readings ({buttons: [bool], axes: [number]}), and its stick.
export function padActions(prev, cur) {
  const out = [];
  const was = (i) => !!prev?.buttons?.[i];
  for (let i = 0; i < cur.buttons.length; i++) {
    const now = !!cur.buttons[i];
    if (now === was(i)) continue;
    if (i === 4) out.push({ button: 'Sprint', down: now });
    if (!now) continue;
    if (PAD_TAPS[i]) out.push({ tap: PAD_TAPS[i] });
    if (i === 9) out.push({ dialog: 'primary' });
    if (i === 8) out.push({ dialog: 'cancel' });
  }
  return out;
}

export function padStick(cur) {
  let x = cur.axes[0] ?? 0;
  let y = -(cur.axes[1] ?? 0);
  const b = cur.buttons;
  if (b[12] || b[13] || b[14] || b[15]) { x = (b[15] ? 1 : 0) - (b[14] ? 1 : 0); y = (b[12] ? 1 : 0) - (b[13] ? 1 : 0); }
  if (Math.hypot(x, y) < DEAD_ZONE) return [0, 0];
  const len = Math.hypot(x, y);
  return len > 1 ? [x / len, y / len] : [x, y];
}

// The names a dialog's confirm and cancel buttons go by, first choice first.
const PRIMARY = ['Accept', 'Yes', 'Next', 'Resume', 'Continue', 'PlayButton', 'Play', 'Select', 'Rate'];
const CANCEL = ['Decline', 'No', 'PrivacyClose', 'Later', 'Resume', 'Back', 'Main'];

// The button to tap for an action among the visible buttons ({id, path, interactable}).
// Taps match a path's tail; Escape falls back to the pause button.
export function resolveTarget(action, buttons) {
  const usable = buttons.filter((b) => b.interactable);
  const tail = (b) => b.path.split('/').pop();
  if (action.tap) {
    return usable.find((b) => b.path === action.tap || b.path.endsWith('/' + action.tap)) ?? null;
  }
  if (action.dialog) {
    const names = action.dialog === 'primary' ? PRIMARY : [...CANCEL, 'PauseBtn'];
    for (const name of names) {
      const hits = usable.filter((b) => tail(b) === name);
      // The deepest first: a dialog's own button sits under its panel.
      hits.sort((a, b) => b.path.split('/').length - a.path.split('/').length);
      if (hits.length) return hits[0];
    }
  }
  return null;
}
