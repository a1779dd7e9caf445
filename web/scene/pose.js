// A character's pose from its animator state: pure numbers (radians, metres of a 1.8 m figure),
// no three.js. Arm and leg `raise` swings the limb forward from hanging down, `side` out to the
// side; `elbow` and `knee` bend the lower part. `lean` tips the upper body forward, `twist` turns
// it, `head` nods, `fall` tips the whole figure backwards over its feet (π/2 lies on its back),
// `pitch` forwards about its middle, `roll` sideways; `lift` raises the body, `back` moves it
// backwards (thrown), `floor` lays a lying figure's back on the ground.
import { contactTime } from './clips.js';

// Lengths of the figure's bones at 1.8 m (figure.js builds to them).
export const BONES = { thigh: 0.42, shin: 0.4, foot: 0.035, upperArm: 0.3, forearm: 0.3, hip: 0.85 };

// The kind of motion a state name shows and its variant; null for a name no motion is known for.
export function classifyState(name) {
  const s = String(name ?? '').toLowerCase();
  const n = Number((s.match(/(\d)\s*$/) ?? [])[1] ?? 1);
  const table = [
    [/thrown/, 'thrown'], [/dead|death/, 'death'], [/fly/, 'flight'], [/lifting/, 'lift'],
    [/jumping into|held/, 'carried'], [/carry/, 'carry'], [/hook/, 'hook'], [/jab/, 'punch'],
    [/sidekick/, 'sidekick'], [/midkick/, 'kick'], [/punch/, 'punch'], [/kick/, 'kick'],
    [/reaction/, 'reaction'], [/hit/, 'hurt'], [/transform/, 'transform'], [/spray/, 'spray'],
    [/rescue|pulling/, 'reach'], [/calling|help/, 'wave'], [/hanging/, 'hang'], [/fall/, 'flail'],
    [/officergun|shooting|aiming/, 'aim'], [/rushing/, 'run'], [/giant movement/, 'giant'],
    [/movement|locomotion|firststate/, 'move'], [/idle|standing|waiting/, 'idle'],
  ];
  for (const [re, kind] of table) if (re.test(s)) return { kind, variant: Math.min(6, Math.max(1, n)) };
  return null;
}

const limb = () => ({ raise: 0, side: 0, elbow: 0 });
const leg = () => ({ raise: 0, side: 0, knee: 0 });
export function neutralPose() {
  return { lift: 0, back: 0, floor: 0, lean: 0, twist: 0, fall: 0, pitch: 0, roll: 0, head: 0,
           arms: { l: limb(), r: limb() }, legs: { l: leg(), r: leg() } };
}

// Every number of `a` moved the fraction `w` towards `b` (blends between states, keys of a clip).
export function lerpPose(a, b, w) {
  const mix = (x, y) => {
    const out = {};
    for (const k of Object.keys(x)) out[k] = typeof x[k] === 'number' ? x[k] + (y[k] - x[k]) * w : mix(x[k], y[k]);
    return out;
  };
  return mix(a, b);
}

const ease = (x) => x * x * (3 - 2 * x);
const clamp01 = (x) => Math.min(1, Math.max(0, x));

// The fighting stance: fists up, knees soft, one foot forward.
function guard(p) {
  Object.assign(p.arms.r, { raise: 0.55, side: 0.2, elbow: 2.1 });
  Object.assign(p.arms.l, { raise: 0.75, side: 0.2, elbow: 1.9 });
  Object.assign(p.legs.l, { raise: 0.25, side: 0.06, knee: 0.3 });
  Object.assign(p.legs.r, { raise: -0.15, side: 0.06, knee: 0.25 });
  p.lean = 0.08;
  return p;
}

// Stride: how far the legs swing at a speed (figure metres a second), and how fast the walk cycle
// turns per metre walked so that the planted foot keeps still on the ground.
function strideSwing(speed) {
  return Math.min(0.75, 0.22 + 0.09 * speed);
}
export function strideRate(speed) {
  const leg = BONES.thigh + BONES.shin;
  return (2 * Math.PI) / (4 * leg * Math.sin(strideSwing(speed)));
}

// One leg through the cycle: planted for half a turn, its foot going back at an even pace as the
// body passes over it; then lifted, knee bent, and swung forward again.
function strideLeg(l, u, a, run) {
  const x = ((u % (2 * Math.PI)) + 2 * Math.PI) % (2 * Math.PI);
  if (x < Math.PI) {
    l.raise = a * (1 - (2 * x) / Math.PI);
    l.knee = 0.05 + 0.25 * run * Math.sin(x);
  } else {
    const s = (x - Math.PI) / Math.PI;
    l.raise = -a + 2 * a * ease(s);
    l.knee = 0.05 + (1.0 + 0.6 * run) * Math.sin(s * Math.PI);
  }
}

function stride(p, phase, speed) {
  const a = strideSwing(speed);
  const run = clamp01((speed - 2) / 3);
  strideLeg(p.legs.l, phase, a, run);
  strideLeg(p.legs.r, phase + Math.PI, a, run);
  const s = Math.sin(phase);
  p.arms.l.raise = -a * s * (0.8 + 0.4 * run);
  p.arms.r.raise = a * s * (0.8 + 0.4 * run);
  p.arms.l.side = p.arms.r.side = 0.1;
  p.arms.l.elbow = p.arms.r.elbow = 0.3 + 1.1 * run;
  p.lean = 0.05 + 0.25 * run;
  p.twist = -0.12 * s * (0.5 + run);
}

// How far a leg reaches down from its hip.
export function legDrop(l) {
  return (BONES.thigh * Math.cos(l.raise) + BONES.shin * Math.cos(l.raise - l.knee) + BONES.foot) * Math.cos(l.side);
}

// Lowers the hips until the lower foot stands on the floor.
function stand(p) {
  p.lift += Math.max(legDrop(p.legs.l), legDrop(p.legs.r)) - BONES.hip;
  return p;
}

// The six attacks and the controller's four as a wind-up and a contact: the striking limb, what
// it does on the way back comes from the stance.
const ATTACKS = {
  punch1: {
    windup: (p) => { Object.assign(p.arms.r, { raise: 0.35, side: 0.25, elbow: 2.4 }); p.twist = -0.35; p.lean = 0; },
    contact: (p) => { Object.assign(p.arms.r, { raise: 1.5, side: 0.05, elbow: 0.05 }); p.twist = 0.55; p.lean = 0.2; p.legs.l.raise = 0.4; p.legs.l.knee = 0.45; },
  },
  punch2: {  // both fists into the body
    windup: (p) => { for (const s of ['l', 'r']) Object.assign(p.arms[s], { raise: 0.2, side: 0.35, elbow: 2.3 }); p.lean = -0.1; p.head = 0.1; },
    contact: (p) => { for (const s of ['l', 'r']) Object.assign(p.arms[s], { raise: 1.45, side: 0.05, elbow: 0.05 }); p.lean = 0.3; p.legs.l.raise = 0.45; p.legs.l.knee = 0.55; },
  },
  punch3: {  // the left uppercut
    windup: (p) => { Object.assign(p.arms.l, { raise: -0.2, side: 0.25, elbow: 1.8 }); p.twist = 0.35; p.lean = 0.25; p.legs.l.knee = 0.7; p.legs.r.knee = 0.7; },
    contact: (p) => { Object.assign(p.arms.l, { raise: 2.2, side: 0.05, elbow: 1.1 }); p.twist = -0.45; p.lean = -0.15; p.head = -0.2; },
  },
  hook: {  // the left hook swings in from the side
    windup: (p) => { Object.assign(p.arms.l, { raise: 1.1, side: 1.2, elbow: 1.4 }); p.twist = 0.4; },
    contact: (p) => { Object.assign(p.arms.l, { raise: 1.5, side: -0.1, elbow: 0.4 }); p.twist = -0.6; p.lean = 0.15; },
  },
  kick1: {  // front kick: knee up, then the foot straight out
    windup: (p) => { Object.assign(p.legs.r, { raise: 1.4, side: 0, knee: 2.0 }); p.lean = -0.1; Object.assign(p.legs.l, { raise: 0, knee: 0.15 }); },
    contact: (p) => { Object.assign(p.legs.r, { raise: 1.45, side: 0, knee: 0.05 }); p.lean = -0.35; Object.assign(p.legs.l, { raise: 0, knee: 0.1 }); },
  },
  kick2: {  // roundhouse to the head
    windup: (p) => { Object.assign(p.legs.r, { raise: 1.0, side: 0.9, knee: 2.1 }); p.twist = 0.4; p.roll = -0.15; Object.assign(p.legs.l, { raise: 0, knee: 0.15 }); },
    contact: (p) => { Object.assign(p.legs.r, { raise: 1.3, side: 1.1, knee: 0.1 }); p.twist = -0.5; p.roll = -0.45; Object.assign(p.legs.l, { raise: 0, knee: 0.1 }); },
  },
  kick3: {  // the big kick that knocks down: high and straight
    windup: (p) => { Object.assign(p.legs.r, { raise: 1.6, side: 0.1, knee: 2.3 }); p.lean = -0.2; p.twist = 0.3; p.lift = 0.06; Object.assign(p.legs.l, { raise: 0, knee: 0.4 }); },
    contact: (p) => { Object.assign(p.legs.r, { raise: 1.95, side: 0.05, knee: 0 }); p.lean = -0.5; p.twist = -0.3; Object.assign(p.legs.l, { raise: 0, knee: 0.05 }); },
  },
  sidekick: {
    windup: (p) => { Object.assign(p.legs.r, { raise: 0.6, side: 1.0, knee: 2.0 }); p.roll = -0.2; Object.assign(p.legs.l, { raise: 0, knee: 0.2 }); },
    contact: (p) => { Object.assign(p.legs.r, { raise: 0.3, side: 1.45, knee: 0.05 }); p.roll = -0.6; Object.assign(p.legs.l, { raise: 0, knee: 0.1 }); },
  },
};

function attackKey(kind, variant) {
  if (kind === 'punch') return `punch${Math.min(3, variant)}`;
  if (kind === 'kick') return `kick${Math.min(3, variant)}`;
  return kind;
}

// Anticipation up to `0.55 · contact`, the blow fast into the contact, held a moment, then the
// follow-through eases back into the stance.
function attackPose(key, t, contact) {
  const a = ATTACKS[key];
  const rest = guard(neutralPose());
  const windup = guard(neutralPose()); a.windup(windup);
  const hit = guard(neutralPose()); a.contact(hit);
  const w = contact * 0.55;
  const hold = contact + 0.06;
  let p;
  if (t < w) p = lerpPose(rest, windup, ease(t / w));
  else if (t < contact) p = lerpPose(windup, hit, ((t - w) / (contact - w)) ** 2);
  else if (t < hold) p = hit;
  else p = lerpPose(hit, rest, ease((t - hold) / (1 - hold)));
  return stand(p);
}

// Hit reactions by the blow's number: 1, 3 and 5 land on the head, 2 and 4 on the body, 6 knocks
// the fighter down and it gets back up.
function reaction(p, number, t) {
  if (number === 6) return knockDown(p, t);
  const k = t < 0.12 ? ease(t / 0.12) : 1 - ease((t - 0.12) / 0.88);
  const head = number % 2 === 1;
  guard(p);
  if (head) {
    p.head = -0.7 * k; p.lean = -0.35 * k; p.twist = (number === 5 ? -0.5 : 0.4) * k;
  } else {
    p.lean = 0.55 * k; p.head = 0.3 * k; p.back = 0.05 * k;
    for (const s of ['l', 'r']) Object.assign(p.arms[s], { raise: 0.55 + 0.3 * k, side: 0.2, elbow: 2.1 + 0.3 * k });
  }
  p.legs.l.knee += 0.35 * k; p.legs.r.knee += 0.35 * k;
  p.back += 0.12 * k;
  return stand(p);
}

// Thrown onto the back by 0.4, lies, and is up again by the end.
function knockDown(p, t) {
  const down = t < 0.4 ? ease(t / 0.4) : t < 0.65 ? 1 : 1 - ease((t - 0.65) / 0.35);
  p.fall = (Math.PI / 2) * down;
  p.floor = down;
  p.back = 0.9 * Math.min(1, t / 0.4);
  p.head = -0.3 * down;
  for (const s of ['l', 'r']) Object.assign(p.arms[s], { raise: 0.4 * down, side: 1.1 * down, elbow: 0.4 * down });
  p.legs.l.knee = p.legs.r.knee = 0.9 * down * (t > 0.5 ? 1 : 0.3);
  p.legs.l.raise = 0.3 * down;
  return p;
}

// Falls backwards and comes to rest on the floor, where it stays.
function death(p, t, thrown) {
  const k = clamp01(t / (thrown ? 0.45 : 0.5));
  const d = k * k;
  p.fall = (Math.PI / 2) * d;
  p.floor = d;
  p.back = thrown ? 2.2 * ease(clamp01(t / 0.6)) : 0.15 * d;
  p.head = -0.25 * d;
  p.legs.l.knee = 0.5 * Math.sin(k * Math.PI);
  p.legs.r.knee = 0.2 * d;
  p.legs.l.side = 0.12 * d; p.legs.r.side = 0.2 * d;
  p.arms.l.side = 1.35 * d; p.arms.r.side = 0.9 * d;
  p.arms.r.raise = 0.3 * d; p.arms.l.elbow = 0.4 * d;
  return p;
}

// The pose for a state at normalized time `nt` (the fraction of the state played, may exceed 1
// for loops); `phase` the walk cycle (radians, from distance walked); `speed` in figure metres a
// second; `ctrl` the animator, whose attacks' windows set their contact. Null when the state has
// no motion the page knows.
export function poseFor(state, nt, phase = 0, speed = 0, ctrl = 'hero') {
  const c = classifyState(state);
  if (!c) return null;
  const { kind, variant } = c;
  const p = neutralPose();
  const t = clamp01(nt);
  const loop = nt - Math.floor(nt);
  const moving = speed > 0.2;
  const breathe = Math.sin(loop * Math.PI * 2);
  switch (kind) {
    case 'idle':
      if (moving) { stride(p, phase, speed); break; }
      p.lift = 0.008 * breathe; p.head = 0.03 * breathe;
      Object.assign(p.arms.l, { side: 0.12 + 0.02 * breathe, elbow: 0.2 });
      Object.assign(p.arms.r, { side: 0.12 + 0.02 * breathe, elbow: 0.2 });
      p.legs.l.side = p.legs.r.side = 0.06;
      break;
    case 'move': case 'giant':
      if (moving) stride(p, phase, speed);
      else { guard(p); p.lift += 0.01 * breathe; }
      if (kind === 'giant') { p.lean += 0.15; p.arms.l.side += 0.35; p.arms.r.side += 0.35; }
      break;
    case 'run':
      stride(p, phase, Math.max(speed, 5));
      break;
    case 'punch': case 'kick': case 'hook': case 'sidekick':
      return attackPose(attackKey(kind, variant), t, contactTime(ctrl, state));
    case 'reaction':
      return reaction(p, variant, t);
    case 'hurt':
      return reaction(p, 2, t);
    case 'death':
      return death(p, t, false);
    case 'thrown':
      return death(p, t, true);
    case 'flight':
      p.pitch = 1.35;
      p.arms.r.raise = Math.PI * 0.95;
      Object.assign(p.arms.l, { raise: 0.2, side: 0.2 });
      p.legs.l.knee = 0.15 + 0.1 * breathe;
      p.legs.r.knee = 0.05;
      p.head = -0.9;
      return p;
    case 'carry':
      if (moving) stride(p, phase, Math.min(speed, 3));
      for (const s of ['l', 'r']) Object.assign(p.arms[s], { raise: 0.55, side: 0.2, elbow: 1.05 });
      p.lean = -0.12;
      break;
    case 'lift': {  // down to the boy, then up with him in the arms
      const down = t < 0.35 ? ease(t / 0.35) : t < 0.55 ? 1 : 1 - ease((t - 0.55) / 0.3);
      p.lean = 1.0 * down;
      for (const s of ['l', 'r']) Object.assign(p.arms[s], { raise: 0.9 + 0.4 * (1 - down), side: 0.15, elbow: 1.1 * (1 - down) + 0.3 });
      p.legs.l.raise = p.legs.r.raise = 0.9 * down;
      p.legs.l.knee = p.legs.r.knee = 1.6 * down;
      p.lean -= 0.1 * (1 - down);
      break;
    }
    case 'carried':  // across the rescuer's arms, tipped back about the middle
      p.pitch = /jump/i.test(state) ? -1.35 * ease(clamp01(t / 0.3)) : -1.35;
      p.legs.l.raise = p.legs.r.raise = 1.25; p.legs.l.knee = p.legs.r.knee = 1.4;
      Object.assign(p.arms.l, { raise: 2.4, side: 0.3, elbow: 1.6 });
      Object.assign(p.arms.r, { raise: 0.4, side: 0.5, elbow: 0.5 + 0.1 * breathe });
      p.head = -0.3;
      return p;
    case 'transform': {
      const k = Math.sin(t * Math.PI);
      p.legs.l.knee = p.legs.r.knee = 1.2 * k;
      p.legs.l.raise = p.legs.r.raise = 0.6 * k;
      p.lean = 0.3 * k; p.head = -0.5 * k;
      for (const s of ['l', 'r']) Object.assign(p.arms[s], { raise: 0.3 + 0.4 * k, side: 1.4 * (1 - k) + 0.3, elbow: 1.8 * k });
      break;
    }
    case 'spray':
      for (const s of ['l', 'r']) Object.assign(p.arms[s], { raise: 1.35, side: 0.05, elbow: 0.35 });
      p.legs.l.raise = 0.3; p.legs.r.raise = -0.2; p.lean = 0.1;
      break;
    case 'reach':
      for (const s of ['l', 'r']) Object.assign(p.arms[s], { raise: 2.6 - 1.2 * t, side: 0.2, elbow: 0.2 + 1.2 * t });
      p.lean = 0.35 - 0.3 * t;
      p.legs.l.raise = 0.3; p.legs.l.knee = 0.5;
      break;
    case 'wave': {
      const w = Math.sin(loop * Math.PI * 4);
      p.arms.l.raise = p.arms.r.raise = 2.6;
      p.arms.l.side = 0.5 + 0.4 * w;
      p.arms.r.side = 0.5 - 0.4 * w;
      p.arms.l.elbow = p.arms.r.elbow = 0.3;
      p.head = -0.25; p.lift = 0.02 * Math.abs(w);
      break;
    }
    case 'hang': {  // holding a ledge above the head, legs hanging and kicking a little
      const w = Math.sin(loop * Math.PI * 2);
      p.arms.l.raise = p.arms.r.raise = Math.PI - 0.1;
      p.arms.l.side = p.arms.r.side = 0.25;
      p.arms.l.elbow = p.arms.r.elbow = 0.35;
      p.legs.l.raise = 0.2 * w; p.legs.r.raise = -0.2 * w;
      p.legs.l.knee = 0.3; p.legs.r.knee = 0.2;
      p.head = -0.35; p.lift = -0.05;
      return p;
    }
    case 'flail': {
      const w = Math.sin(loop * Math.PI * 6);
      p.arms.l.raise = p.arms.r.raise = 2.4;
      p.arms.l.side = 0.9 + 0.4 * w;
      p.arms.r.side = 0.9 - 0.4 * w;
      p.legs.l.raise = 0.5 * w; p.legs.r.raise = -0.5 * w;
      p.legs.l.knee = p.legs.r.knee = 0.5;
      p.lean = -0.2;
      return p;
    }
    case 'aim':
      if (moving) stride(p, phase, speed);
      p.arms.r.raise = Math.PI / 2; p.arms.r.side = 0; p.arms.r.elbow = 0;
      Object.assign(p.arms.l, { raise: 1.4, side: -0.35, elbow: 0.4 });
      p.twist = -0.3;
      if (/shooting/i.test(state) || (/officergun/i.test(state) && t > 0.6)) p.arms.r.raise += 0.25 * Math.max(0, 1 - ((loop * 4) % 1) * 3);
      break;
    default:
      break;
  }
  return stand(p);
}

// Where a limb's curve puts its end at normalized time `t`: linear between keys [t, x, y, z],
// held before the first and after the last.
export function sampleCurve(keys, t) {
  if (!keys?.length) return null;
  if (t <= keys[0][0]) return keys[0].slice(1, 4);
  for (let i = 1; i < keys.length; i++) {
    const [t1] = keys[i];
    if (t <= t1) {
      const [t0] = keys[i - 1];
      const w = t1 > t0 ? (t - t0) / (t1 - t0) : 1;
      return [1, 2, 3].map((j) => keys[i - 1][j] + (keys[i][j] - keys[i - 1][j]) * w);
    }
  }
  return keys[keys.length - 1].slice(1, 4);
}

// The bend of the middle joint of a two-bone limb (`a` then `b`) whose end lies `d` from its root:
// 0 straight, π folded; a point out of reach straightens the limb.
export function bendFor(d, a, b) {
  const c = (d * d - a * a - b * b) / (2 * a * b);
  return Math.acos(Math.min(1, Math.max(-1, c)));
}
