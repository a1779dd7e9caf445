// The speeds of a watched autopilot run (times the game's frame rate; 0 is paused) and the
// choices the bar and its keys make among them. Pure: node's test runner checks it.

export const SPEEDS = [0, 0.25, 0.5, 1, 2, 4, 8, 16];

const running = SPEEDS.filter((x) => x > 0);

// One step slower or faster; a paused run resumes at the slowest, and neither end goes past itself.
export function slower(x) {
  const i = running.indexOf(x);
  return i > 0 ? running[i - 1] : running[0];
}

export function faster(x) {
  if (x === 0) return running[0];
  const i = running.indexOf(x);
  return i < 0 ? 1 : running[Math.min(i + 1, running.length - 1)];
}

// Pause, or resume at the speed the run had before it was paused.
export function pauseOrPlay(x, before) {
  if (x > 0) return 0;
  return running.includes(before) ? before : 1;
}

export function speedLabel(x) {
  return x === 0 ? 'paused' : `${x}×`;
}

// A key of the bar: Space pauses or plays, `.` steps, `[` and `]` go slower and faster.
export function watchKey(code) {
  return { Space: 'pause', Period: 'step', BracketLeft: 'slower', BracketRight: 'faster' }[code] ?? null;
}

// The message a choice sends at speed `x` (resumed at `before`); null when it sends nothing.
export function watchMessage(action, x, before) {
  switch (action) {
    case 'pause': return { t: 'speed', x: pauseOrPlay(x, before) };
    case 'step': return x === 0 ? { t: 'step' } : null;
    case 'slower': return x === 0 ? null : { t: 'speed', x: slower(x) };
    case 'faster': return { t: 'speed', x: faster(x) };
    case 'takeover': return { t: 'takeover' };
    default: {
      const chosen = Number(action);
      return SPEEDS.includes(chosen) && chosen !== x ? { t: 'speed', x: chosen } : null;
    }
  }
}
