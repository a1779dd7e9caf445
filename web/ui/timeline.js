// The timeline of a replayed run: the frame a key or a point of the slider asks for, the run's
// time as m:ss, the message each button sends, and the seeks of a drag (the latest wins, at
// most one waits for its snapshot). Pure: node's test runner checks it.
import { watchMessage } from './watch_speed.js';

const clamp = (f, end) => Math.max(0, Math.min(end, Math.round(f)));

// Frame `frame` of a run at `fps` as minutes and seconds of the run, m:ss.
export function clock(frame, fps) {
  const s = Math.floor(Math.max(0, frame) / fps);
  return `${Math.floor(s / 60)}:${String(s % 60).padStart(2, '0')}`;
}

// The frame a key on the slider asks for, from `frame` of 0..end; null for a key it leaves alone.
// Arrows move one frame, PageUp and PageDown a second of frames, Home and End to either end.
export function sliderKey(key, frame, end, fps) {
  const by = { ArrowRight: 1, ArrowUp: 1, ArrowLeft: -1, ArrowDown: -1, PageUp: fps, PageDown: -fps }[key];
  if (by !== undefined) return clamp(frame + by, end);
  if (key === 'Home') return 0;
  if (key === 'End') return end;
  return null;
}

// The frame at `x` of a track from `left` that is `width` wide.
export function frameAt(x, left, width, end) {
  return width > 0 ? clamp(((x - left) / width) * end, end) : 0;
}

// A key of the bar: the watch bar's (Space, `.`, `[`, `]`) and `,` one frame back.
export function timelineKey(code) {
  return { Space: 'pause', Period: 'step', Comma: 'back', BracketLeft: 'slower', BracketRight: 'faster' }[code] ?? null;
}

// The message a button or key sends at `frame` of 0..end and speed `x` (resumed at `before`);
// null when it sends nothing: the run does not go on past its last frame, nor back before 0.
export function timelineMessage(action, { x, before, frame, end }) {
  if (action === 'takeover') return { t: 'takeover' };
  if (action === 'back') return x === 0 && frame > 0 ? { t: 'step', back: true } : null;
  const msg = watchMessage(action, x, before);
  const forward = msg && (msg.t === 'step' || msg.x > 0);
  return forward && frame >= end ? null : msg;
}

// The seeks of the slider: one at a time goes out, and the one asked last while it is on its
// way follows when its snapshot arrives.
export class Seeker {
  constructor(send) {
    this.send = send;
    this.waiting = false;
    this.next = null;
  }

  seek(frame) {
    if (this.waiting) { this.next = frame; return; }
    this.waiting = true;
    this.send({ t: 'seek', f: frame });
  }

  // A snapshot came: the seek on its way is done.
  arrived() {
    this.waiting = false;
    const next = this.next;
    this.next = null;
    if (next !== null) this.seek(next);
  }
}
