// A music loop for each kind of scene, as patterns of sixteen steps a bar: drums, a bass line, chords
// and a lead. `scheduleMusic` writes the notes that fall in a stretch of time, so a live context
// plays it a little ahead of the clock and an offline one renders it all at once.
const midi = (n) => 440 * 2 ** ((n - 69) / 12);
// Chords as MIDI note lists; a bar each.
const Am = [57, 60, 64]; const F = [53, 57, 60]; const C = [48, 55, 64]; const G = [55, 59, 62];
const Dm = [50, 53, 57]; const Bb = [46, 50, 53]; const A = [45, 49, 52]; const Em = [52, 55, 59];
const D = [50, 54, 57];

export const SONGS = {
  menus: { bpm: 84, chords: [Am, F, C, G], kick: '', snare: '', hat: 'x...x...x...x...', bass: [45, 41, 36, 43],
           bassSteps: 'x.......x.......', arp: true },
  jail: { bpm: 104, chords: [Dm, Dm, Bb, A], kick: 'x.....x.x.......', snare: '....x.......x...', hat: 'x.x.x.x.x.x.x.x.',
          bass: [38, 38, 34, 33], bassSteps: 'x.xx..x.x.xx..x.', stab: true, lead: [62, null, 65, 64, null, 62, 61, null] },
  city: { bpm: 124, chords: [Em, C, G, D], kick: 'x...x...x...x...', snare: '....x.......x...', hat: '..x...x...x...x.',
          bass: [40, 36, 43, 38], bassSteps: 'x.x.x.x.x.x.x.x.', lead: [64, 67, 71, null, 69, 67, 64, null] },
  rescue: { bpm: 96, chords: [C, G, Am, F], kick: 'x.......x.......', snare: '............x.x.', hat: 'x...x...x...x...',
            bass: [36, 43, 45, 41], bassSteps: 'x.....x.x.......', brass: true, lead: [67, null, 72, 71, 69, null, 67, null] },
};

function drums(synth, song, step, t, v, out) {
  const i = step % 16;
  if (song.kick[i] === 'x') synth.tone(t, 125, 0.16, v * 0.9, 'sine', 42, 0.002, out);
  if (song.snare[i] === 'x') { synth.burst(t, 0.14, v * 0.45, 'bandpass', 1900, 1200, 0.001, 0.8, out); synth.tone(t, 190, 0.06, v * 0.25, 'triangle', 150, 0.002, out); }
  if (song.hat[i] === 'x') synth.burst(t, 0.035, v * 0.14, 'highpass', 7500, 7500, 0.001, 1, out);
}

function voices(synth, song, step, t, v, out, beat) {
  const bar = Math.floor(step / 16) % song.chords.length;
  const i = step % 16;
  const chord = song.chords[bar];
  if (song.bassSteps[i] === 'x') synth.tone(t, midi(song.bass[bar]), beat * 0.9, v * 0.4, 'sawtooth', midi(song.bass[bar]) * 0.995, 0.01, out);
  if (i === 0 && !song.stab) for (const n of chord) synth.tone(t, midi(n + 12), beat * 15, v * (song.brass ? 0.09 : 0.07), song.brass ? 'sawtooth' : 'triangle', midi(n + 12), beat * 2, out);
  if (song.stab && (i === 0 || i === 6)) for (const n of chord) synth.tone(t, midi(n + 12), beat * 1.5, v * 0.08, 'square', midi(n + 12), 0.005, out);
  if (song.arp && i % 2 === 0) synth.tone(t, midi(chord[(i / 2) % 3] + 24), beat * 1.8, v * 0.07, 'triangle', midi(chord[(i / 2) % 3] + 24), 0.005, out);
  if (song.lead && i % 2 === 0 && bar % 2 === 1) {
    const n = song.lead[i / 2];
    if (n) synth.tone(t, midi(n + 12), beat * 1.7, v * 0.06, 'square', midi(n + 12), 0.01, out);
  }
}

// Schedules the song `kind` begun at `start` for the steps that fall in [from, to); returns the
// time of the first step not written.
export function scheduleMusic(synth, kind, start, from, to, v, out) {
  const song = SONGS[kind];
  if (!song) return to;
  const beat = 60 / song.bpm / 4;  // one sixteenth
  let n = Math.max(0, Math.ceil((from - start) / beat - 1e-9));
  for (; start + n * beat < to; n++) {
    const t = start + n * beat;
    drums(synth, song, n, t, v, out);
    voices(synth, song, n, t, v, out, beat);
  }
  return start + n * beat;
}
