// Every sound of the game synthesised on a WebAudio context (a live one, or an offline one that
// renders to a buffer): oscillators and filtered noise shaped by envelopes. Each recipe schedules
// its notes at time `t` into `out` at volume `v`; LENGTHS says how long each rings, for the voices.
export const LENGTHS = {
  punch: 0.2, kick: 0.3, hammer: 0.7, car: 0.6, swing: 0.25, swingHeavy: 0.35, stepHard: 0.08, stepStreet: 0.09,
  stomp: 0.6, bodyfall: 0.4, transform: 1.6, flight: 1.1, spray: 1.1, fire: 1.1, traffic: 2.1, click: 0.05,
  tick: 0.04, reload: 0.3, laser: 0.25, gunshot: 0.3, bullet: 0.12, explosion: 1.5, success: 1.4, failure: 1.6,
  cheer: 1.5, gasp: 0.45, cry: 0.7, grunt: 0.2, groan: 0.55, rotor: 1.1, prop: 0.12,
};

export class Synth {
  constructor(ctx, out) {
    this.ctx = ctx;
    this.out = out;
    this.noiseBuffer = null;
    this.seed = 12345;
  }

  // Repeatable noise: an offline render of the same fight comes out the same.
  random() {
    this.seed = (this.seed * 1664525 + 1013904223) >>> 0;
    return this.seed / 4294967296;
  }

  noise() {
    if (!this.noiseBuffer) {
      const n = this.ctx.sampleRate;
      this.noiseBuffer = this.ctx.createBuffer(1, n, n);
      const d = this.noiseBuffer.getChannelData(0);
      for (let i = 0; i < n; i++) d[i] = this.random() * 2 - 1;
    }
    const src = this.ctx.createBufferSource();
    src.buffer = this.noiseBuffer;
    src.loop = true;
    return src;
  }

  gain(v, dest) {
    const g = this.ctx.createGain();
    g.gain.value = v;
    g.connect(dest ?? this.out);
    return g;
  }

  // An envelope: up to `vol` in `attack`, down to silence by `dur`.
  envelope(g, t, vol, attack, dur) {
    g.gain.setValueAtTime(0.0001, t);
    g.gain.exponentialRampToValueAtTime(Math.max(0.0002, vol), t + attack);
    g.gain.exponentialRampToValueAtTime(0.0001, t + dur);
  }

  tone(t, freq, dur, vol, type = 'sine', endFreq = freq, attack = 0.004, dest = null) {
    const o = this.ctx.createOscillator();
    const g = this.gain(0, dest);
    o.type = type;
    o.frequency.setValueAtTime(freq, t);
    if (endFreq !== freq) o.frequency.exponentialRampToValueAtTime(Math.max(20, endFreq), t + dur);
    this.envelope(g, t, vol, attack, dur);
    o.connect(g);
    o.start(t);
    o.stop(t + dur + 0.02);
  }

  burst(t, dur, vol, type, freq, endFreq = freq, attack = 0.002, q = 1, dest = null) {
    const src = this.noise();
    const f = this.ctx.createBiquadFilter();
    f.type = type;
    f.Q.value = q;
    f.frequency.setValueAtTime(freq, t);
    if (endFreq !== freq) f.frequency.exponentialRampToValueAtTime(Math.max(20, endFreq), t + dur);
    const g = this.gain(0, dest);
    this.envelope(g, t, vol, attack, dur);
    src.connect(f).connect(g);
    src.start(t, this.random() * 0.9);
    src.stop(t + dur + 0.02);
  }

  // Impacts by kind.
  punch(t, v) {
    this.tone(t, 150, 0.16, v * 0.9, 'sine', 48);
    this.tone(t, 95, 0.1, v * 0.35, 'triangle', 40);
    this.burst(t, 0.07, v * 0.55, 'bandpass', 1600, 500, 0.002, 1.2);
  }
  kick(t, v) {
    this.tone(t, 115, 0.26, v, 'sine', 36);
    this.burst(t, 0.14, v * 0.55, 'lowpass', 1000, 180);
    this.burst(t, 0.03, v * 0.3, 'bandpass', 2600, 2600, 0.001, 2);
  }
  hammer(t, v) {
    this.tone(t, 90, 0.3, v * 0.8, 'sine', 34);
    [310, 842, 1390, 2210].forEach((f, i) => this.tone(t, f, 0.65 - i * 0.1, v * 0.16, 'sine', f * 0.995));
    this.burst(t, 0.05, v * 0.4, 'highpass', 3000);
  }
  car(t, v) {
    this.burst(t, 0.4, v * 0.8, 'lowpass', 1900, 260);
    [190, 470, 960].forEach((f) => this.tone(t + 0.01, f, 0.45, v * 0.07, 'square', f * 0.9));
    this.tone(t, 70, 0.28, v * 0.7, 'sine', 30);
  }
  prop(t, v) { this.tone(t, 420, 0.09, v * 0.4, 'triangle', 240); this.burst(t, 0.07, v * 0.35, 'bandpass', 850, 600, 0.001, 2); }
  bodyfall(t, v) { this.tone(t, 85, 0.3, v * 0.8, 'sine', 38); this.burst(t, 0.35, v * 0.5, 'lowpass', 650, 90); }

  // Whooshes, steps, the giant's stomp.
  swing(t, v) { this.burst(t, 0.22, v * 0.5, 'bandpass', 450, 2300, 0.12, 1.6); }
  swingHeavy(t, v) { this.burst(t, 0.32, v * 0.65, 'bandpass', 280, 1200, 0.18, 1.2); }
  stepHard(t, v) { this.burst(t, 0.04, v * 0.35, 'bandpass', 2200, 1500, 0.001, 1.5); this.tone(t, 120, 0.06, v * 0.25, 'sine', 60); }
  stepStreet(t, v) { this.burst(t, 0.07, v * 0.4, 'lowpass', 800, 200); this.burst(t, 0.025, v * 0.12, 'highpass', 4200); }
  stomp(t, v) {
    this.tone(t, 62, 0.5, v, 'sine', 27);
    this.burst(t, 0.55, v * 0.7, 'lowpass', 420, 50);
    this.burst(t, 0.06, v * 0.25, 'bandpass', 1200, 400);
  }

  // Held sounds, one piece a second while they last.
  flight(t, v) { this.burst(t, 1.15, v * 0.4, 'bandpass', 700, 1400, 0.4, 0.8); }
  spray(t, v) { this.burst(t, 1.15, v * 0.3, 'highpass', 3800, 3000, 0.15); }
  fire(t, v) {
    this.burst(t, 1.15, v * 0.18, 'lowpass', 320, 260, 0.3);
    for (let i = 0; i < 7; i++) this.burst(t + this.random(), 0.025, v * 0.35, 'highpass', 2200 + this.random() * 2000);
  }
  // The City: engines rumbling, a car passing, now and then a siren far off.
  traffic(t, v) {
    this.burst(t, 2.15, v * 0.22, 'lowpass', 260, 220, 0.6);
    if (this.random() < 0.5) this.burst(t + this.random(), 1.2, v * 0.16, 'bandpass', 300, 900, 0.6, 1.5);
    if (this.random() < 0.2) {
      for (let i = 0; i < 4; i++) this.tone(t + i * 0.45, i % 2 ? 880 : 660, 0.45, v * 0.05, 'sine', i % 2 ? 860 : 680, 0.05);
    }
  }

  // The game's other clips.
  click(t, v) { this.tone(t, 1800, 0.03, v * 0.25, 'square', 1200); this.tone(t, 900, 0.02, v * 0.15); }
  tick(t, v) { this.tone(t, 2000, 0.03, v * 0.2, 'square'); }
  reload(t, v) { this.burst(t, 0.05, v * 0.45, 'bandpass', 2500, 2500, 0.001, 3); this.burst(t + 0.2, 0.05, v * 0.45, 'bandpass', 1800, 1800, 0.001, 3); }
  laser(t, v) { this.tone(t, 1500, 0.2, v * 0.35, 'sawtooth', 220); }
  gunshot(t, v) { this.burst(t, 0.25, v * 0.8, 'lowpass', 4000, 300); this.tone(t, 180, 0.12, v * 0.5, 'sine', 50); }
  bullet(t, v) { this.burst(t, 0.05, v * 0.5, 'bandpass', 3000, 1500, 0.001, 2); this.tone(t, 600, 0.08, v * 0.25, 'triangle', 200); }
  explosion(t, v) { this.burst(t, 1.4, v, 'lowpass', 1400, 60, 0.005); this.tone(t, 70, 0.9, v * 0.9, 'sine', 28); }
  success(t, v) {
    [523, 659, 784, 1047].forEach((f, i) => this.tone(t + i * 0.11, f, 0.35, v * 0.3, 'triangle'));
    [523, 659, 784].forEach((f) => this.tone(t + 0.48, f, 0.9, v * 0.18, 'triangle', f, 0.02));
  }
  failure(t, v) {
    [392, 349, 311, 262].forEach((f, i) => this.tone(t + i * 0.22, f, 0.5, v * 0.3, 'triangle', f * 0.97));
    this.tone(t + 0.88, 131, 0.7, v * 0.25, 'sawtooth', 120, 0.02);
  }
  cheer(t, v) { this.burst(t, 1.5, v * 0.35, 'bandpass', 1100, 1500, 0.3, 0.7); }
  gasp(t, v) { this.burst(t, 0.45, v * 0.3, 'bandpass', 1500, 900, 0.05, 2); }
  cry(t, v) { this.tone(t, 620, 0.65, v * 0.22, 'triangle', 420, 0.05); }
  grunt(t, v) { this.burst(t, 0.16, v * 0.3, 'bandpass', 420, 300, 0.01, 3); this.tone(t, 150, 0.18, v * 0.15, 'sawtooth', 100); }
  groan(t, v) { this.burst(t, 0.5, v * 0.3, 'bandpass', 380, 220, 0.05, 3); this.tone(t, 120, 0.5, v * 0.15, 'sawtooth', 70, 0.05); }
  rotor(t, v) { for (let i = 0; i < 12; i++) this.burst(t + i * 0.09, 0.06, v * 0.45, 'lowpass', 320); }
  transform(t, v) {
    this.tone(t, 70, 1.5, v * 0.35, 'sawtooth', 300, 0.3);
    this.burst(t + 0.3, 1.2, v * 0.4, 'lowpass', 300, 1500, 0.6);
  }
}
