// The bar of a watched autopilot run: pause/play, one-frame step, and the speeds, by button or
// key (Space, `.`, `[`, `]`), and "Take over". It only asks; the server's `speed` messages set
// what it shows.
import { SPEEDS, speedLabel, watchKey, watchMessage } from './watch_speed.js';
import { barButton } from './bar_button.js';
import { barKey } from './input_map.js';

export class WatchBar {
  constructor(root, send) {
    this.root = root;
    this.send = send;
    this.speed = 1;
    this.before = 1;  // the speed to resume at
    this.on = false;
    const button = (control, label, text) => root.appendChild(barButton(control, label, text, (c) => this.choose(c)));
    this.pause = button('pause', 'Pause', '❚❚');
    this.step = button('step', 'One frame', '▸|');
    this.speeds = SPEEDS.filter((x) => x > 0).map((x) => button(`speed/${x}`, `Speed ${x} times`, speedLabel(x)));
    this.shown = document.createElement('span');
    this.shown.className = 'speed';
    this.shown.setAttribute('aria-live', 'polite');
    root.append(this.shown);
    button('takeover', 'Take over: play from here', 'Take over');
    window.addEventListener('keydown', (e) => this.key(e), { capture: true });
  }

  show(on, speed) {
    this.on = !!on;
    this.root.hidden = !this.on;
    if (speed > 0) this.before = speed;
    this.speed = speed;
    const paused = speed === 0;
    this.pause.textContent = paused ? '▶' : '❚❚';
    this.pause.setAttribute('aria-label', paused ? 'Play' : 'Pause');
    this.step.disabled = !paused;
    SPEEDS.filter((x) => x > 0).forEach((x, i) => this.speeds[i].setAttribute('aria-pressed', String(x === speed)));
    this.shown.textContent = speedLabel(speed);
  }

  choose(action) {
    const msg = watchMessage(action, this.speed, this.before);
    if (msg) this.send(msg);
  }

  key(e) { barKey(e, this.on, watchKey, (action) => this.choose(action)); }
}
