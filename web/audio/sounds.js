// Every game sound as a short synthesized one, picked by its clip name; a music loop; mute.
const MUTE_KEY = 'brawl.muted';

// The recipe for a clip name (pure, so the choice can be read at a glance).
export function recipeFor(clip) {
  const s = String(clip).toLowerCase();
  const table = [
    [/music/, 'music'], [/explosion|blast/, 'explosion'], [/complete|success|cheer|win/, 'success'],
    [/fail|lose/, 'failure'], [/click|button/, 'click'], [/tick|clock/, 'tick'], [/reload/, 'clack'],
    [/shot|laser|gun/, 'zap'], [/footstep|feet|step/, 'step'], [/fire|crackle/, 'crackle'],
    [/water|spray/, 'hiss'], [/helicopter/, 'rotor'], [/cry|gasp|help|hurt|down/, 'voice'],
    [/hit|punch|kick|prop/, 'hit'],
  ];
  for (const [re, r] of table) if (re.test(s)) return r;
  return 'click';
}

export class Sounds {
  constructor() {
    this.ctx = null;
    this.muted = localStorage.getItem(MUTE_KEY) === '1';
    this.loops = new Map();
    this.noiseBuffer = null;
  }

  // Browsers start audio only after a gesture: the first key, click or touch calls this.
  unlock() {
    if (!this.ctx) {
      const Ctx = window.AudioContext ?? window.webkitAudioContext;
      if (!Ctx) return;
      this.ctx = new Ctx();
      this.master = this.ctx.createGain();
      this.master.gain.value = this.muted ? 0 : 0.6;
      this.master.connect(this.ctx.destination);
    }
    if (this.ctx.state === 'suspended') this.ctx.resume().then(() => this.startWanted());
    else this.startWanted();
  }

  startWanted() {
    for (const loop of this.loops.values()) if (!loop.stop) loop.stop = this.startLoop(loop.recipe, loop.vol).stop;
  }

  toggleMute() {
    this.muted = !this.muted;
    localStorage.setItem(MUTE_KEY, this.muted ? '1' : '0');
    if (this.master) this.master.gain.value = this.muted ? 0 : 0.6;
    return this.muted;
  }

  // Stops the loops (a new scene, or their object gone).
  stopLoops(ids = null) {
    for (const [key, loop] of this.loops) {
      if (ids && !ids.includes(loop.id)) continue;
      loop.stop?.();
      this.loops.delete(key);
    }
  }

  // A `sound` event; `distance` from the camera softens far sounds.
  play(ev, distance = 0) {
    const vol = Math.max(0, Math.min(1, ev.vol ?? 1)) / (1 + Math.max(0, distance) / 12);
    const recipe = recipeFor(ev.clip);
    const running = this.ctx?.state === 'running';
    if (ev.loop) {
      // A loop asked for before the first gesture (the level's music) starts with the audio.
      const key = `${ev.id}:${ev.clip}`;
      if (!this.loops.has(key)) this.loops.set(key, { id: ev.id, recipe, vol, stop: null });
      if (running) this.startWanted();
      return;
    }
    if (!running) return;
    this[recipe]?.(this.ctx.currentTime, vol);
  }

  out(vol) {
    const g = this.ctx.createGain();
    g.gain.value = vol;
    g.connect(this.master);
    return g;
  }

  noise() {
    if (!this.noiseBuffer) {
      const n = this.ctx.sampleRate;
      this.noiseBuffer = this.ctx.createBuffer(1, n, n);
      const d = this.noiseBuffer.getChannelData(0);
      for (let i = 0; i < n; i++) d[i] = Math.random() * 2 - 1;
    }
    const src = this.ctx.createBufferSource();
    src.buffer = this.noiseBuffer;
    return src;
  }

  tone(t, freq, dur, vol, type = 'sine', endFreq = freq) {
    const o = this.ctx.createOscillator();
    const g = this.out(0);
    o.type = type;
    o.frequency.setValueAtTime(freq, t);
    o.frequency.exponentialRampToValueAtTime(Math.max(20, endFreq), t + dur);
    g.gain.setValueAtTime(0, t);
    g.gain.linearRampToValueAtTime(vol, t + 0.005);
    g.gain.exponentialRampToValueAtTime(0.0001, t + dur);
    o.connect(g);
    o.start(t);
    o.stop(t + dur + 0.05);
  }

  burst(t, dur, vol, filterType, freq, endFreq = freq) {
    const src = this.noise();
    const f = this.ctx.createBiquadFilter();
    f.type = filterType;
    f.frequency.setValueAtTime(freq, t);
    f.frequency.exponentialRampToValueAtTime(Math.max(20, endFreq), t + dur);
    const g = this.out(0);
    g.gain.setValueAtTime(vol, t);
    g.gain.exponentialRampToValueAtTime(0.0001, t + dur);
    src.connect(f).connect(g);
    src.start(t, Math.random() * 0.5);
    src.stop(t + dur + 0.05);
  }

  hit(t, v) { this.tone(t, 160, 0.12, v * 0.9, 'sine', 50); this.burst(t, 0.08, v * 0.6, 'bandpass', 1800, 600); }
  explosion(t, v) { this.burst(t, 1.4, v, 'lowpass', 1200, 60); this.tone(t, 70, 0.8, v, 'sine', 30); }
  click(t, v) { this.tone(t, 1200, 0.05, v * 0.4, 'square', 900); }
  tick(t, v) { this.tone(t, 2000, 0.03, v * 0.25, 'square'); }
  zap(t, v) { this.tone(t, 1400, 0.18, v * 0.4, 'sawtooth', 200); this.burst(t, 0.06, v * 0.5, 'highpass', 3000); }
  clack(t, v) { this.burst(t, 0.05, v * 0.5, 'bandpass', 2500); this.burst(t + 0.2, 0.05, v * 0.5, 'bandpass', 1800); }
  step(t, v) { this.burst(t, 0.07, v * 0.35, 'lowpass', 400, 150); }
  crackle(t, v) { for (let i = 0; i < 6; i++) this.burst(t + Math.random() * 0.8, 0.03, v * 0.4, 'highpass', 2000); }
  hiss(t, v) { this.burst(t, 1.2, v * 0.35, 'highpass', 4000, 2500); }
  rotor(t, v) { for (let i = 0; i < 12; i++) this.burst(t + i * 0.09, 0.06, v * 0.5, 'lowpass', 300); }
  voice(t, v) { this.tone(t, 520, 0.35, v * 0.35, 'triangle', 300); }
  success(t, v) { [523, 659, 784, 1047].forEach((f, i) => this.tone(t + i * 0.12, f, 0.3, v * 0.45, 'triangle')); }
  failure(t, v) { [392, 330, 262, 196].forEach((f, i) => this.tone(t + i * 0.18, f, 0.4, v * 0.45, 'triangle')); }

  // Loops restart their pattern every bar until stopped.
  startLoop(recipe, vol) {
    const bar = recipe === 'music' ? 2.4 : 1.0;
    const play = () => {
      const t = this.ctx.currentTime + 0.05;
      if (recipe === 'music') this.musicBar(t, vol);
      else this[recipe]?.(t, vol);
    };
    play();
    const timer = setInterval(play, bar * 1000);
    return { stop: () => clearInterval(timer) };
  }

  musicBar(t, v) {
    const bass = [110, 110, 131, 98];
    const lead = [440, 523, 494, 392, 440, 587, 523, 494];
    bass.forEach((f, i) => this.tone(t + i * 0.6, f, 0.5, v * 0.25, 'sawtooth', f * 0.99));
    lead.forEach((f, i) => this.tone(t + i * 0.3, f, 0.22, v * 0.08, 'square'));
    for (let i = 0; i < 8; i++) this.burst(t + i * 0.3, 0.04, v * (i % 2 ? 0.08 : 0.18), 'highpass', 6000);
  }
}
