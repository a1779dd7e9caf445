// How many sounds play at once: a new one takes a free voice until it has rung out; with every
// voice busy it is dropped, so a flurry of blows stays a flurry and not a roar. Nothing plays
// while muted. Pure: times are the audio clock's seconds.
export class Voices {
  constructor(max) {
    this.max = max;
    this.ends = [];
    this.muted = false;
  }

  busy(now) {
    this.ends = this.ends.filter((end) => end > now);
    return this.ends.length;
  }

  // Whether a sound of `seconds` may start at `now`; if so it holds a voice until it ends.
  admit(now, seconds) {
    if (this.muted || this.busy(now) >= this.max) return false;
    this.ends.push(now + seconds);
    return true;
  }
}
