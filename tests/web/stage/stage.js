// A stage for the page's figures, feedback and sounds, driven from tests/web/feel.mjs: people of
// every role put into a scene through the page's own model and view, posed at chosen states and
// times, struck, and the sound of a jail fight rendered offline.
import { createModel, applyMessage } from '/web/net/protocol.js';
import { View } from '/web/scene/view.js';
import { limbEnd } from '/web/scene/figure.js';
import { sampleCurve } from '/web/scene/pose.js';
import { setPosition } from '/web/scene/convert.js';
import { Sounds } from '/web/audio/sounds.js';
import { Settings } from '/web/audio/settings.js';
import * as THREE from 'three';

// Who plays each role: the animator, name and tag the game gives them.
const CAST = {
  hero: { ctrl: 'hero', name: 'Player', tag: 'Player', state: 'Idle' },
  giant: { ctrl: 'hero', name: 'Player', tag: 'Player', state: 'Giant Movement', params: { Ruri: true } },
  guard: { ctrl: 'street_enemy', name: 'Guard', tag: 'Enemy', state: 'Firststate' },
  thug: { ctrl: 'street_enemy', name: 'Thug', tag: 'Enemy', state: 'Firststate' },
  gangster: { ctrl: 'melee_enemy', name: 'MeleeEnemy', tag: 'Enemy', state: 'Movement' },
  officer: { ctrl: 'gun_enemy', name: 'Officer', tag: 'Untagged', state: 'Aiming' },
  shooter: { ctrl: 'gun_enemy', name: 'Shooter', tag: 'Untagged', state: 'Aiming' },
  civilian: { ctrl: 'rescue_trapped_person', name: 'TrappedPerson1', tag: 'Untagged', state: 'Standing calm' },
  civilian2: { ctrl: 'rescue_trapped_person', name: 'TrappedPerson2', tag: 'Untagged', state: 'Calling for help' },
  partner: { ctrl: 'training_partner', name: 'Partner', tag: 'Untagged', state: 'Standing' },
  boy: { name: 'Boy', tag: 'Untagged' },
  hanging: { name: 'HangingPerson', tag: 'Untagged' },
};

const model = createModel();
const view = new View(document.getElementById('view'));
let nextId = 1;

const yaw = (deg) => [0, Math.sin((deg * Math.PI) / 360), 0, Math.cos((deg * Math.PI) / 360)];

function person(p) {
  const c = CAST[p.role];
  const id = nextId++;
  const obj = { id, parent: 0, name: c.name, path: `Stage/${c.name}`, tag: c.tag, layer: 0, active: true,
                pos: [p.x ?? 0, p.y ?? 0, p.z ?? 0], rot: yaw(p.yaw ?? 180), scale: [1, 1, 1], types: [] };
  if (c.ctrl) {
    obj.colliders = [{ shape: 'capsule', center: [0, 0.9, 0], radius: 0.3, height: 1.8, dir: 1, trigger: false }];
    obj.anim = { ctrl: c.ctrl, state: p.state ?? c.state, nt: p.nt ?? 0, params: { ...(c.params ?? {}), ...(p.params ?? {}) } };
  } else if (p.role === 'boy') {
    obj.pos[1] += 0.6;
  }
  if (p.curves) obj.curves = p.curves;
  return obj;
}

// A scene of `people` on a floor, seen from `cam` ({pos, pitch}); returns their ids in order.
function set(sceneName, people, cam = {}) {
  nextId = 1;
  const floor = { id: nextId++, parent: 0, name: 'Floor', path: 'Stage/Floor', tag: 'Untagged', layer: 0, active: true,
                  pos: [0, -0.5, 0], rot: [0, 0, 0, 1], scale: [1, 1, 1], types: [],
                  colliders: [{ shape: 'box', center: [0, 0, 0], size: [60, 1, 60], trigger: false }] };
  const objs = people.map(person);
  const hero = objs.find((o) => o.anim?.params?.Ruri);
  const extra = hero ? [{ id: nextId++, parent: hero.id, name: 'Giant', path: 'Stage/Player/Giant', tag: 'Untagged', layer: 0,
                          active: true, pos: [0, 0, 0], rot: [0, 0, 0, 1], scale: [1.8, 1.8, 1.8], types: [] }] : [];
  const pitch = ((cam.pitch ?? 8) * Math.PI) / 360;
  const msg = { t: 'snapshot', f: 0, scene: sceneName, index: 4, ts: 0,
                cam: { id: 999, pos: cam.pos ?? [0, 1.6, -6], rot: [Math.sin(pitch), 0, 0, Math.cos(pitch)], fov: cam.fov ?? 50, near: 0.3, far: 200 },
                objects: [floor, ...objs, ...extra] };
  view.apply(model, applyMessage(model, msg));
  frames(6, 0.05);
  return objs.map((o) => o.id);
}

// Puts an object into a state at a normalized time (the game's clock stands still: time scale 0).
function pose(id, state, nt, params = {}) {
  const ch = applyMessage(model, { t: 'u', f: 1, ts: 0, anim: [[id, state, nt, params]] });
  view.apply(model, ch);
}

function frames(n = 1, dt = 1 / 60) {
  for (let i = 0; i < n; i++) view.frame(model, dt);
}

// The game's time scale as the enemies' slow motion sets it (the stage's clock still stands).
function slow(scale) {
  view.apply(model, applyMessage(model, { t: 'u', f: 2, ts: scale }));
  model.timeScale = scale;
}

function hit(id, drop, knockdown = false) {
  view.feedback.struck(model, view.nodes.get(id), drop, knockdown);
}

// How far the limb's hand or foot lies from where the curve `keys` puts it at `nt`, in metres.
function reachError(id, limb, state, nt, keys) {
  pose(id, state, nt);
  frames(10, 0.05);
  const node = view.nodes.get(id);
  const want = new THREE.Vector3();
  setPosition(want, sampleCurve(keys, nt));
  node.group.localToWorld(want);
  return limbEnd(node.character.figure, limb).distanceTo(want);
}

// Twenty seconds of a fight in the jail: footsteps, blows swung and landed both ways, a knock-down,
// the giant's stomps and hammer, a fall, the success stinger, over the jail's music and a fire.
const JAIL_FIGHT = (() => {
  const cues = [];
  for (let t = 0.2; t < 3; t += 0.33) cues.push([t, 'stepHard', 0.8]);
  for (let i = 0, t = 3; t < 11.5; i++, t += 0.9) {
    const kick = i % 3 === 2;
    cues.push([t, 'swing', 0.9], [t + 0.25, kick ? 'kick' : 'punch', 1], [t + 0.3, 'grunt', 0.6]);
    if (i % 4 === 3) cues.push([t + 0.5, 'swing', 0.7], [t + 0.7, 'punch', 0.9]);
  }
  cues.push([9.2, 'bodyfall', 1], [11.6, 'transform', 1]);
  for (let t = 13.4; t < 16.2; t += 0.6) cues.push([t, 'stomp', 1]);
  cues.push([14.5, 'swingHeavy', 1], [14.75, 'hammer', 1], [16.4, 'bodyfall', 1], [16.6, 'groan', 0.8],
            [18, 'success', 1], [19.5, 'click', 1]);
  return cues;
})();

// `seconds` of a scene's music (`kind`) with `cues` ([time, sound, volume]) and the sounds `held`
// over it, rendered offline: its loudness each second, peak, clipped samples and 16-bit PCM.
async function render(seconds, kind, cues, held = [], muted = false) {
  const rate = 44100;
  const ctx = new OfflineAudioContext(1, rate * seconds, rate);
  const settings = new Settings(null);
  settings.set({ muted, music: 0.6, effects: 0.9 });
  const sounds = new Sounds(settings);
  sounds.attach(ctx);
  sounds.setMusic(kind);
  for (const cue of held) sounds.hold(cue, cue, 0.5);
  let played = 0;
  for (const [t, cue, vol] of cues) if (t < seconds && sounds.cue(cue, vol, t)) played++;
  sounds.pump(seconds);
  const data = (await ctx.startRendering()).getChannelData(0);
  let peak = 0;
  let clipped = 0;
  const rms = [];
  for (let s = 0; s < seconds; s++) {
    let sq = 0;
    for (let i = s * rate; i < (s + 1) * rate; i++) {
      const x = data[i];
      sq += x * x;
      peak = Math.max(peak, Math.abs(x));
      if (Math.abs(x) >= 0.999) clipped++;
    }
    rms.push(Math.sqrt(sq / rate));
  }
  // 16-bit PCM for the WAV, as base64.
  const pcm = new Int16Array(data.length);
  for (let i = 0; i < data.length; i++) pcm[i] = Math.max(-1, Math.min(1, data[i])) * 32767;
  const bytes = new Uint8Array(pcm.buffer);
  let bin = '';
  for (let i = 0; i < bytes.length; i += 0x8000) bin += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return { rate, peak, clipped, rms, played, pcm: btoa(bin) };
}

const renderFight = (seconds = 20, muted = false) => render(seconds, 'jail', JAIL_FIGHT, ['fire'], muted);
const renderMusic = (kind, seconds = 4) => render(seconds, kind, []).then(({ rms, peak, clipped }) => ({ rms, peak, clipped }));

window.stage = { set, pose, frames, hit, slow, reachError, renderFight, renderMusic, model, view };
