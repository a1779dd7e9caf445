// The page's speaker: the game's sound events, the sounds of what the figures do (blows swung,
// feet coming down, flight, spray), the City's street, and a music loop per kind of scene that
// ducks under dialogs and stops on the pause screen. Music and effects have their own volume.
import * as THREE from 'three';
import { Synth, LENGTHS } from './synth.js';
import { scheduleMusic } from './music.js';
import { Voices } from './voices.js';
import { cueForSound, cuesForState, footfalls, stepFor, musicState, ambienceFor, carMotion } from './cues.js';
import { settings as sharedSettings } from './settings.js';

const MAX_VOICES = 16;
const AHEAD = 0.6;            // seconds of music and held sounds written ahead of the clock
const HEARD_WITHIN = 25;      // metres: farther figures' steps and swings are not heard
const spot = new THREE.Vector3();

export class Sounds {
  constructor(settings = sharedSettings) {
    this.settings = settings;
    this.ctx = null;
    this.voices = new Voices(MAX_VOICES);
    this.voices.muted = settings.muted;
    this.holds = new Map();     // key → { cue, vol, next }
    this.music = { kind: null, start: 0, next: 0, duck: false, paused: false };
    this.states = new Map();
    this.phases = new Map();
    this.cars = new Map();      // car id → { y, frame, rising }
    this.timer = null;
    settings.onChange(() => this.levels());
  }

  get muted() { return this.settings.muted; }

  toggleMute() {
    this.settings.set({ muted: !this.settings.muted });
    return this.settings.muted;
  }

  // The graph on a context, live or offline: effects and music buses, a master under a limiter.
  attach(ctx) {
    this.ctx = ctx;
    this.limiter = ctx.createDynamicsCompressor();
    this.limiter.threshold.value = -10;
    this.limiter.knee.value = 6;
    this.limiter.ratio.value = 12;
    this.limiter.attack.value = 0.003;
    this.limiter.release.value = 0.2;
    this.master = ctx.createGain();
    this.master.connect(this.limiter).connect(ctx.destination);
    this.musicBus = ctx.createGain();
    this.fxBus = ctx.createGain();
    this.musicBus.connect(this.master);
    this.fxBus.connect(this.master);
    this.synth = new Synth(ctx, this.fxBus);
    this.levels(true);
  }

  levels(now = false) {
    this.voices.muted = this.settings.muted;
    if (!this.ctx) return;
    const t = this.ctx.currentTime;
    const set = (param, v, tau) => (now ? param.setValueAtTime(v, t) : param.setTargetAtTime(v, t, tau));
    set(this.master.gain, this.settings.muted ? 0 : 0.8, 0.02);
    set(this.fxBus.gain, this.settings.effects, 0.02);
    const m = this.music;
    set(this.musicBus.gain, m.paused ? 0 : this.settings.music * 0.6 * (m.duck ? 0.3 : 1), m.duck ? 0.15 : 0.05);
  }

  // Browsers start audio only after a gesture: the first key, click or touch calls this.
  unlock() {
    if (!this.ctx) {
      const Ctx = window.AudioContext ?? window.webkitAudioContext;
      if (!Ctx) return;
      this.attach(new Ctx());
      this.music.start = this.music.next = this.ctx.currentTime + 0.1;
      this.timer = setInterval(() => this.pump(this.ctx.currentTime + AHEAD), 200);
    }
    if (this.ctx.state === 'suspended') this.ctx.resume();
  }

  ready() {
    return !!this.ctx && (this.ctx.state === 'running' || typeof this.ctx.startRendering === 'function');
  }

  // One sound now (or at `at`, audio seconds) when a voice is free and the sound is on.
  cue(name, vol = 1, at = null) {
    if (!name || !this.ready() || typeof this.synth[name] !== 'function') return false;
    const t = at ?? this.ctx.currentTime + 0.01;
    if (!this.voices.admit(t, LENGTHS[name] ?? 0.5)) return false;
    this.synth[name](t, Math.max(0, Math.min(1.5, vol)));
    return true;
  }

  hold(key, cue, vol = 1) {
    const had = this.holds.get(key);
    if (had?.cue === cue) return;
    this.holds.set(key, { cue, vol, next: this.ctx ? this.ctx.currentTime + 0.02 : 0 });
  }

  release(match) {
    for (const key of [...this.holds.keys()]) if (match(key)) this.holds.delete(key);
  }

  setMusic(kind) {
    if (kind === this.music.kind) return;
    this.music.kind = kind;
    const t = this.ctx ? this.ctx.currentTime + 0.1 : 0;
    this.music.start = this.music.next = t;
  }

  // Writes the music and the held sounds up to `until` (audio seconds).
  pump(until) {
    if (!this.ready() || this.settings.muted) return;
    const m = this.music;
    // After a spell muted, the song goes on from now, not with every note it missed at once.
    if (m.kind && !m.paused) m.next = scheduleMusic(this.synth, m.kind, m.start, Math.max(m.next, this.ctx.currentTime), until, 1, this.musicBus);
    for (const h of this.holds.values()) {
      const piece = h.cue === 'traffic' ? 2 : 1;
      h.next = Math.max(h.next, this.ctx.currentTime);
      for (; h.next < until; h.next += piece) this.synth[h.cue]?.(h.next, h.vol);
    }
  }

  // What one message of the game changed: its sounds, its animators, its panels, the figures' feet.
  observe(model, ch, view) {
    if (ch.reset) {
      this.holds.clear();
      this.states.clear();
      this.phases.clear();
      this.cars.clear();
      this.setMusic(null);
      this.setMusic(musicState(model).kind);
      const street = ambienceFor(model.scene);
      if (street) this.hold('ambience', street, 0.8);
    }
    const ms = musicState(model);
    if (ms.duck !== this.music.duck || ms.paused !== this.music.paused) {
      if (this.music.paused && !ms.paused && this.ctx) this.music.start = this.music.next = this.ctx.currentTime + 0.1;
      this.music.duck = ms.duck;
      this.music.paused = ms.paused;
      this.levels();
    }
    if (ch.removed.length) this.release((key) => ch.removed.some((id) => key.startsWith(`${id}:`)));
    const cam = view.camera.position;
    const near = (obj) => {
      const node = view.nodes.get(obj?.id);
      if (!node) return 0.5;
      const d = node.group.getWorldPosition(spot).distanceTo(cam);
      return d > HEARD_WITHIN ? 0 : 1 / (1 + d / 12);
    };
    for (const ev of ch.sounds) {
      const src = model.objects.get(ev.id);
      const vol = Math.max(0, Math.min(1, ev.vol ?? 1)) * (Array.isArray(ev.pos) ? distanceVolume(ev.pos, cam) : 1);
      const cue = cueForSound(ev, sourceOf(model, src));
      if (ev.loop) { if (cue) this.hold(`${ev.id}:${ev.clip}`, cue, vol); continue; }
      this.cue(cue, vol);
    }
    for (const id of ch.animated) {
      const obj = model.objects.get(id);
      if (!obj?.anim) continue;
      const giant = obj.anim.params?.Ruri === true;
      const { once, hold } = cuesForState(this.states.get(id), obj.anim.state, giant);
      this.states.set(id, obj.anim.state);
      const vol = near(obj);
      if (vol > 0) for (const c of once) this.cue(c, vol);
      if (hold) this.hold(`${id}:state`, hold, Math.max(0.3, vol));
      else this.holds.delete(`${id}:state`);
    }
    for (const id of ch.dirty) {
      const obj = model.objects.get(id);
      if (obj?.tag !== 'TrafficCar' || !obj.pos) continue;
      const motion = carMotion(this.cars.get(id), obj.pos[1], model.frame, model.fps || 60);
      this.cars.set(id, motion);
      if (motion.struck) this.cue('car', near(obj));
    }
    for (const node of view.nodes.values()) {
      const c = node.character;
      if (!c || !node.group.visible) continue;
      const was = this.phases.get(node.obj.id) ?? c.phase;
      this.phases.set(node.obj.id, c.phase);
      if (c.speed > 0.5 && footfalls(was, c.phase) > 0) {
        const vol = near(node.obj);
        if (vol > 0) this.cue(stepFor(model.scene, c.size > 1.2), vol * (node.obj.tag === 'Player' ? 1 : 0.6));
      }
    }
  }
}

// What the page knows of the object that played a sound: its state, the hammer in its hand, a car.
function sourceOf(model, obj) {
  if (!obj) return {};
  const hammer = obj.children.some((id) => { const o = model.objects.get(id); return o?.name === 'Hammer' && o.active !== false; });
  return { state: obj.anim?.state, hammer, car: obj.tag === 'TrafficCar' || /car/i.test(obj.name) };
}

function distanceVolume(pos, cam) {
  const d = Math.hypot(pos[0] - cam.x, pos[1] - cam.y, -pos[2] - cam.z);
  return 1 / (1 + d / 12);
}
