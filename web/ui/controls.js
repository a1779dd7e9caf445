// Mouse, touch, keys and gamepad turned into the protocol's inputs. Only a controlling page sends.
import { keyActions, keyStick, padActions, padStick, resolveTarget, typing } from './input_map.js';
import { stickAxes } from './layout.js';

export class Controls {
  constructor({ send, overlay, canSend, onPage }) {
    this.send = (msg) => canSend() && send(msg);
    this.overlay = overlay;
    this.onPage = onPage;          // page-only actions: help, mute, the log
    this.held = new Set();
    this.touchStick = null;        // {pointerId, axes} while a finger holds the joystick
    this.padStick = [0, 0];
    this.sentStick = [0, 0];
    this.pads = new Map();
    window.addEventListener('keydown', (e) => this.key(e, true));
    window.addEventListener('keyup', (e) => this.key(e, false));
    window.addEventListener('blur', () => this.held.clear());
    const root = overlay.root;
    root.addEventListener('pointerdown', (e) => this.stickStart(e));
    window.addEventListener('pointermove', (e) => this.stickMove(e));
    window.addEventListener('pointerup', (e) => this.stickEnd(e));
    window.addEventListener('pointercancel', (e) => this.stickEnd(e));
  }

  key(e, down) {
    if (e.ctrlKey || e.metaKey || e.altKey || (down && typing(e))) return;
    if (down) this.held.add(e.code); else this.held.delete(e.code);
    const actions = keyActions(e.code, e.key, down, e.repeat);
    if (actions.length || /^(Arrow|Key[WASD]$|Space)/.test(e.code)) e.preventDefault();
    for (const a of actions) this.act(a);
  }

  act(a) {
    if (a.help || a.mute || a.log) return this.onPage(a);
    if (a.key) return this.send({ t: 'key', key: a.key, down: a.down });
    if (a.button) return this.send({ t: 'button', name: a.button, down: a.down });
    const target = resolveTarget(a, this.overlay.visibleButtons());
    if (target) this.tap({ id: target.id }, target.el);
    return undefined;
  }

  // `at` is a button's {id} or a point of the screen {x, y, w, h}.
  tap(at, el) {
    this.send({ t: 'tap', ...at });
    if (el) { el.classList.add('pressed'); setTimeout(() => el.classList.remove('pressed'), 120); }
  }

  joystickAt(e) {
    return e.target.closest?.('.joystick') ?? null;
  }

  stickStart(e) {
    const el = this.joystickAt(e);
    if (!el || this.touchStick) return;
    // Keeps the finger's moves coming when it slides off the stick; not every pointer can be captured.
    try { el.setPointerCapture(e.pointerId); } catch { /* moves still arrive on the window */ }
    this.touchStick = { pointerId: e.pointerId, el, axes: [0, 0] };
    this.stickMove(e);
  }

  stickMove(e) {
    const t = this.touchStick;
    if (!t || e.pointerId !== t.pointerId) return;
    const r = t.el.getBoundingClientRect();
    t.axes = stickAxes(e.clientX, e.clientY, { left: r.left, top: r.top, width: r.width, height: r.height });
    this.moveKnob(t.el, t.axes);
  }

  stickEnd(e) {
    const t = this.touchStick;
    if (!t || e.pointerId !== t.pointerId) return;
    this.moveKnob(t.el, [0, 0]);
    this.touchStick = null;
  }

  moveKnob(el, [x, y]) {
    const knob = el.querySelector(':scope > .ui');
    if (knob) knob.style.transform = `translate(${x * el.clientWidth * 0.35}px, ${-y * el.clientHeight * 0.35}px)`;
  }

  // Once a frame: read the gamepads and send the stick if it moved (one message per frame at most).
  tick() {
    for (const pad of navigator.getGamepads?.() ?? []) {
      if (!pad) continue;
      const cur = { buttons: pad.buttons.map((b) => b.pressed), axes: [...pad.axes] };
      for (const a of padActions(this.pads.get(pad.index), cur)) this.act(a);
      this.pads.set(pad.index, cur);
      this.padStick = padStick(cur);
    }
    const keys = keyStick(this.held);
    const stick = this.touchStick ? this.touchStick.axes
      : this.padStick[0] || this.padStick[1] ? this.padStick : keys;
    const round = (v) => Math.round(v * 1000) / 1000;
    const next = [round(stick[0]), round(stick[1])];
    if (next[0] !== this.sentStick[0] || next[1] !== this.sentStick[1]) {
      this.sentStick = next;
      this.send({ t: 'stick', x: next[0], y: next[1] });
    }
  }
}
