// A character's pose from its animator state: pure numbers (radians, metres), no three.js.
// Arm and leg `raise` swings the limb forward from hanging down, `side` out to the side;
// `elbow` and `knee` bend the lower part. `lean` tips the upper body forward, `twist` turns it,
// `fall` tips the whole figure backwards over its feet, `pitch` forwards about its middle.

// The kind of motion a state name shows, and which of its variants (1..3).
export function classifyState(name) {
  const s = String(name ?? '').toLowerCase();
  const n = Number((s.match(/(\d)\s*$/) ?? [])[1] ?? 1);
  const table = [
    [/dead|death/, 'death'], [/fly/, 'flight'], [/carry|lifting|held/, 'carry'],
    [/punch|jab|hook/, 'punch'], [/kick/, 'kick'], [/reaction|hit/, 'hit'],
    [/transform/, 'transform'], [/spray/, 'spray'], [/rescue|pulling/, 'reach'],
    [/calling|help/, 'wave'], [/fall|jumping/, 'flail'], [/aim|gun|shoot/, 'aim'],
    [/rushing/, 'run'], [/giant/, 'move'], [/movement|locomotion|walk|run|firststate/, 'move'],
  ];
  for (const [re, kind] of table) {
    if (re.test(s)) {
      let variant = Math.min(3, Math.max(1, n));
      if (/hook/.test(s)) variant = 2;
      if (/side/.test(s)) variant = 2;
      return { kind, variant };
    }
  }
  return { kind: 'idle', variant: 1 };
}

// About how long one play of a state lasts, in seconds: the page runs a state's clock itself
// between the server's updates, which come only when the state changes or restarts.
const SECONDS = { idle: 2, move: 0.8, run: 0.7, punch: 0.6, kick: 0.8, hit: 0.5, death: 1.5, flight: 1,
                  carry: 1, transform: 1.5, spray: 1, reach: 1.5, wave: 1.2, flail: 0.8, aim: 1 };
export function stateSeconds(name) {
  return SECONDS[classifyState(name).kind];
}

const limb = () => ({ raise: 0, side: 0, elbow: 0 });
const leg = () => ({ raise: 0, side: 0, knee: 0 });
export function neutralPose() {
  return { lift: 0, lean: 0, twist: 0, fall: 0, pitch: 0, roll: 0, head: 0,
           arms: { l: limb(), r: limb() }, legs: { l: leg(), r: leg() } };
}

// Rises to 1 at `peak`, then back to 0 at the end: an attack's strike.
export function strike(t, peak = 0.35) {
  const x = Math.min(1, Math.max(0, t));
  return x < peak ? x / peak : 1 - (x - peak) / (1 - peak);
}

function guard(p) {
  for (const side of ['l', 'r']) Object.assign(p.arms[side], { raise: 0.6, side: 0.15, elbow: 2.0 });
}

function stride(p, phase, amount) {
  const swing = Math.sin(phase) * (0.35 + 0.5 * amount);
  p.legs.l.raise = swing;
  p.legs.r.raise = -swing;
  p.legs.l.knee = Math.max(0, -Math.sin(phase + 0.6)) * (0.4 + amount);
  p.legs.r.knee = Math.max(0, Math.sin(phase + 0.6)) * (0.4 + amount);
  p.arms.l.raise = -swing * 0.8;
  p.arms.r.raise = swing * 0.8;
  p.arms.l.elbow = p.arms.r.elbow = 0.3 + amount * 0.9;
  p.lean = 0.08 + 0.25 * amount;
  p.lift = Math.abs(Math.cos(phase)) * 0.05 * (1 + amount);
}

// The pose for a state at normalized time `nt` (the fraction of the state played, may exceed 1
// for loops), `phase` the walk cycle (radians, from distance walked) and `speed` 0 (still) to 1
// (running).
export function poseFor(state, nt, phase = 0, speed = 0) {
  const { kind, variant } = classifyState(state);
  const p = neutralPose();
  const t = Math.min(1, Math.max(0, nt));
  const loop = nt - Math.floor(nt);
  const c = strike(t);
  switch (kind) {
    case 'idle':
      p.lift = Math.sin(loop * Math.PI * 2) * 0.01;
      p.arms.l.side = p.arms.r.side = 0.12;
      p.arms.l.elbow = p.arms.r.elbow = 0.25;
      if (speed > 0.05) stride(p, phase, speed);
      break;
    case 'move':
      if (speed > 0.05) stride(p, phase, speed);
      else guard(p);
      break;
    case 'run':
      stride(p, phase, 1);
      break;
    case 'punch': {
      guard(p);
      const hand = variant === 2 ? 'l' : 'r';
      const a = p.arms[hand];
      a.raise = 0.6 + (variant === 3 ? 2.2 : 0.97) * c;
      a.elbow = 2.0 * (1 - c) + (variant === 3 ? 0.6 : 0) * c;
      a.side = variant === 2 ? 0.15 + 0.5 * c : 0.15;
      p.twist = (hand === 'r' ? -0.45 : 0.45) * c;
      p.lean = 0.15 * c;
      p.lift = variant === 3 ? 0.08 * c : 0;
      p.legs.l.raise = 0.25;
      p.legs.r.raise = -0.15;
      break;
    }
    case 'kick': {
      guard(p);
      const foot = variant === 2 ? 'l' : 'r';
      const l = p.legs[foot];
      l.raise = (variant === 3 ? 1.8 : variant === 2 ? 1.1 : 1.5) * c;
      l.side = (variant === 2 ? 0.9 : variant === 3 ? 0.4 : 0) * c;
      l.knee = 1.6 * (1 - c) * Math.min(1, t * 4);
      p.lean = -0.3 * c;
      p.roll = (variant === 2 ? -0.35 : 0) * c;
      p.twist = (variant === 3 ? 0.5 : 0) * c;
      break;
    }
    case 'hit': {
      const k = strike(t, 0.2);
      p.lean = -0.45 * k;
      p.head = -0.4 * k;
      p.twist = (variant % 2 ? 0.3 : -0.3) * k;
      for (const side of ['l', 'r']) Object.assign(p.arms[side], { raise: 0.9 * k, side: 0.4 * k, elbow: 1.6 * k });
      p.legs.l.knee = p.legs.r.knee = 0.3 * k;
      break;
    }
    case 'death': {
      const k = Math.min(1, t * 1.6);
      p.fall = -(Math.PI / 2) * k * k;
      p.arms.l.side = p.arms.r.side = 1.3 * k;
      p.legs.l.side = 0.25 * k;
      p.legs.r.side = 0.25 * k;
      p.head = -0.3 * k;
      break;
    }
    case 'flight':
      p.pitch = 1.35;
      p.arms.r.raise = Math.PI * 0.95;
      p.arms.l.raise = 0.2;
      p.arms.l.side = 0.2;
      p.legs.l.knee = 0.15 + 0.1 * Math.sin(loop * Math.PI * 2);
      p.head = -0.9;
      break;
    case 'carry':
      for (const side of ['l', 'r']) Object.assign(p.arms[side], { raise: 1.25, side: 0.1, elbow: 1.0 });
      if (speed > 0.05) {
        stride(p, phase, speed * 0.6);
        p.arms.l.raise = p.arms.r.raise = 1.25;
      }
      p.lean = -0.1;
      break;
    case 'transform': {
      const k = Math.sin(t * Math.PI);
      p.lift = -0.25 * k;
      p.legs.l.knee = p.legs.r.knee = 1.2 * k;
      p.legs.l.raise = p.legs.r.raise = 0.6 * k;
      for (const side of ['l', 'r']) Object.assign(p.arms[side], { raise: 0.3, side: 1.4 * (1 - k) + 0.3, elbow: 1.8 * k });
      break;
    }
    case 'spray':
      for (const side of ['l', 'r']) Object.assign(p.arms[side], { raise: 1.35, side: 0.05, elbow: 0.35 });
      p.legs.l.raise = 0.3;
      p.legs.r.raise = -0.2;
      break;
    case 'reach':
      for (const side of ['l', 'r']) Object.assign(p.arms[side], { raise: 2.7, side: 0.2, elbow: 0.2 + 0.8 * t });
      p.lean = 0.2 * t;
      break;
    case 'wave': {
      const w = Math.sin(loop * Math.PI * 4);
      p.arms.l.raise = p.arms.r.raise = 2.6;
      p.arms.l.side = 0.5 + 0.4 * w;
      p.arms.r.side = 0.5 - 0.4 * w;
      break;
    }
    case 'flail': {
      const w = Math.sin(loop * Math.PI * 6);
      p.arms.l.raise = p.arms.r.raise = 2.4;
      p.arms.l.side = 0.9 + 0.4 * w;
      p.arms.r.side = 0.9 - 0.4 * w;
      p.legs.l.raise = 0.5 * w;
      p.legs.r.raise = -0.5 * w;
      p.lean = -0.2;
      break;
    }
    case 'aim':
      p.arms.r.raise = Math.PI / 2;
      p.arms.l.raise = 1.4;
      p.arms.l.side = -0.35;
      p.arms.l.elbow = 0.4;
      p.twist = -0.3;
      if (speed > 0.05) {
        stride(p, phase, speed);
        p.arms.r.raise = Math.PI / 2;
      }
      break;
    default:
      break;
  }
  return p;
}
