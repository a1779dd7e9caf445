// The bar of a replayed run: play/pause, a frame back and on, the speeds, the slider of the run's
// frames (role "slider", keys and drags seek), the frame and time shown, and "Take over". It
// only asks; the server's `speed`, snapshots and updates set what it shows. The element of class
// "markers" lies over the slider's track for marks along the run, and "markers fork" for those of
// a fork's run.
import { SPEEDS, speedLabel } from './watch_speed.js';
import { barButton } from './bar_button.js';
import { barKey } from './input_map.js';
import { Seeker, clock, frameAt, sliderKey, timelineKey, timelineMessage } from './timeline.js';

export class TimelineBar {
  constructor(root, send) {
    this.root = root;
    this.send = send;
    this.seeker = new Seeker(send);
    this.speed = 0;
    this.before = 1;
    this.frame = 0;
    this.end = 0;
    this.fps = 60;
    this.dragging = false;
    this.on = false;
    const button = (control, label, text) => barButton(control, label, text, (c) => this.choose(c));
    this.pause = button('pause', 'Play', '▶');
    this.back = button('back', 'One frame back', '|◂');
    this.step = button('step', 'One frame on', '▸|');
    this.speeds = SPEEDS.filter((x) => x > 0).map((x) => button(`speed/${x}`, `Speed ${x} times`, speedLabel(x)));
    this.slider = document.createElement('div');
    this.slider.className = 'slider';
    this.slider.tabIndex = 0;
    this.slider.setAttribute('role', 'slider');
    this.slider.setAttribute('aria-label', 'Frame of the replay');
    this.slider.setAttribute('aria-valuemin', '0');
    this.track = document.createElement('div');
    this.track.className = 'track';
    this.markers = document.createElement('div');
    this.markers.className = 'markers';
    this.forkMarkers = document.createElement('div');
    this.forkMarkers.className = 'markers fork';
    this.thumb = document.createElement('div');
    this.thumb.className = 'thumb';
    this.track.append(this.markers, this.forkMarkers, this.thumb);
    this.slider.append(this.track);
    this.shown = document.createElement('span');
    this.shown.className = 'time';
    this.speedShown = document.createElement('span');
    this.speedShown.className = 'speed';
    this.takeOver = button('takeover', 'Take over: play from this frame', 'Take over');
    root.append(this.pause, this.back, this.step, ...this.speeds, this.slider, this.shown, this.speedShown, this.takeOver);

    this.slider.addEventListener('keydown', (e) => this.sliderKey(e));
    this.slider.addEventListener('pointerdown', (e) => this.drag(e));
    this.slider.addEventListener('pointermove', (e) => { if (this.dragging) this.drag(e); });
    const drop = () => { this.dragging = false; };
    this.slider.addEventListener('pointerup', drop);
    this.slider.addEventListener('pointercancel', drop);
    window.addEventListener('keydown', (e) => this.key(e), { capture: true });
  }

  // Shows the bar for a replay of `replay.frames` frames (null hides it) at speed `speed`.
  show(replay, speed, fps) {
    this.on = !!replay;
    this.root.hidden = !this.on;
    if (!this.on) return;
    this.end = replay.frames;
    this.fps = fps;
    if (speed > 0) this.before = speed;
    this.speed = speed;
    this.slider.setAttribute('aria-valuemax', String(this.end));
    this.update();
  }

  // The frame the page shows now (the `f` of a snapshot or update).
  showFrame(frame) {
    if (frame === this.frame || frame < 0) return;
    this.frame = frame;
    if (this.on) this.update();
  }

  // A snapshot came: a seek on its way is done.
  arrived() { this.seeker.arrived(); }

  // Shows frame `frame` (past the end: the last), for the pages's other parts (a log line clicked).
  seek(frame) {
    if (this.on) this.seeker.seek(Math.max(0, Math.min(this.end, Math.round(frame))));
  }

  update() {
    const paused = this.speed === 0;
    this.pause.textContent = paused ? '▶' : '❚❚';
    this.pause.setAttribute('aria-label', paused ? 'Play' : 'Pause');
    this.pause.disabled = paused && this.frame >= this.end;
    this.step.disabled = !paused || this.frame >= this.end;
    this.back.disabled = !paused || this.frame <= 0;
    SPEEDS.filter((x) => x > 0).forEach((x, i) => this.speeds[i].setAttribute('aria-pressed', String(x === this.speed)));
    this.slider.setAttribute('aria-valuenow', String(this.frame));
    const text = `frame ${this.frame} of ${this.end}, ${clock(this.frame, this.fps)} of ${clock(this.end, this.fps)}`;
    this.slider.setAttribute('aria-valuetext', text);
    this.thumb.style.left = `${this.end > 0 ? (100 * this.frame) / this.end : 0}%`;
    // Padded to the width of the end with figure spaces, so the slider keeps its place under a drag.
    const pad = (now, last) => now.padStart(last.length, '\u2007');
    const end = clock(this.end, this.fps);
    this.shown.textContent = `frame ${pad(String(this.frame), String(this.end))} / ${this.end} · ${pad(clock(this.frame, this.fps), end)} / ${end}`;
    this.speedShown.textContent = speedLabel(this.speed);
  }

  choose(action) {
    const msg = timelineMessage(action, { x: this.speed, before: this.before, frame: this.frame, end: this.end });
    if (msg) this.send(msg);
  }

  sliderKey(e) {
    const to = sliderKey(e.key, this.frame, this.end, this.fps);
    if (to === null) return;
    e.preventDefault();
    e.stopPropagation();
    this.seek(to);
  }

  drag(e) {
    if (e.type === 'pointerdown') {
      this.dragging = true;
      this.slider.setPointerCapture?.(e.pointerId);
      this.slider.focus();
    }
    e.preventDefault();
    const r = this.track.getBoundingClientRect();
    this.seek(frameAt(e.clientX, r.left, r.width, this.end));
  }

  key(e) { barKey(e, this.on, timelineKey, (action) => this.choose(action)); }
}
