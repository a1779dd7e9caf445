// The game's UI as DOM elements over the canvas, laid out from its rects on the reference screen.
import { layoutRect, fitScreen, cssBox, screenPoint } from './layout.js';
import { activeInHierarchy } from '../net/protocol.js';
import { imageColour } from './look.js';
import { viewSize } from './view_size.js';
import { wrapLines } from './text_fit.js';
import metrics from './font_metrics.json' with { type: 'json' };

const rgba = (c, alpha = 1) => (c ? `rgba(${Math.round(c[0] * 255)},${Math.round(c[1] * 255)},${Math.round(c[2] * 255)},${(c[3] ?? 1) * alpha})` : '');

export class Overlay {
  constructor(root, { onTap }) {
    this.root = root;
    this.onTap = onTap;
    this.items = new Map();
  }

  reset(model) {
    this.root.replaceChildren();
    this.items.clear();
    this.model = model;
    for (const obj of model.objects.values()) if (obj.ui) this.add(obj);
    this.layout();
  }

  // Whether the elements were laid out again.
  apply(model, ch) {
    if (ch.reset) { this.reset(model); return true; }
    let relayout = ch.activity;
    for (const id of ch.removed) {
      const item = this.items.get(id);
      if (item) { item.el.remove(); this.items.delete(id); }
    }
    for (const id of ch.respawned) this.rebuild(id);
    for (const id of ch.dirty) {
      const obj = model.objects.get(id);
      if (!obj) continue;
      if (obj.ui && !this.items.has(id)) { this.add(obj); relayout = true; }
      const item = this.items.get(id);
      if (item) { this.draw(item, obj); relayout = true; }
      // A hidden child of a drawn element (a health fill) changes how its parent draws.
      const parentItem = this.items.get(obj.parent);
      if (parentItem) this.draw(parentItem, model.objects.get(obj.parent));
    }
    if (relayout) this.layout();
    return relayout;
  }

  // An object that came again whole: its element made anew (or dropped when it has no rect now),
  // its children's elements moved under their nearest drawn ancestor.
  rebuild(id) {
    const item = this.items.get(id);
    const obj = this.model.objects.get(id);
    if (!item || !obj) return;
    const kids = [...item.el.children].filter((el) => el.classList.contains('ui'));
    for (const el of kids) el.remove();
    item.el.remove();
    this.items.delete(id);
    if (obj.ui) this.add(obj);
    const home = (obj.ui && this.items.get(id).el) || ((p) => (p && this.items.get(p.id)?.el) || this.root)(this.uiParent(obj));
    for (const el of kids) home.append(el);
  }

  // The nearest ancestor with a rect, whose element holds this one.
  uiParent(obj) {
    for (let o = this.model.objects.get(obj.parent); o; o = this.model.objects.get(o.parent)) {
      if (o.ui) return o;
    }
    return null;
  }

  add(obj) {
    const el = document.createElement('div');
    el.className = 'ui';
    el.dataset.path = obj.path;
    const fill = document.createElement('div');
    fill.className = 'fill';
    const label = document.createElement('span');
    label.className = 'label';
    // The font and line height the layout test measures with.
    Object.assign(label.style, { fontFamily: `'${metrics.family}', sans-serif`, lineHeight: String(metrics.lineHeight) });
    el.append(fill, label);
    const item = { el, fill, label, id: obj.id };
    const parent = this.uiParent(obj);
    ((parent && this.items.get(parent.id)?.el) || this.root).append(el);
    if (obj.button) el.classList.add('button');
    // The game decides what a tap at this point reaches; the element pressed only shows it.
    el.addEventListener('pointerdown', (e) => {
      if (e.target.closest('.joystick')) return;
      e.stopPropagation();
      const r = this.root.getBoundingClientRect();
      this.onTap(screenPoint(e.clientX, e.clientY, { left: r.left, top: r.top }, this.fit), obj.button ? el : null);
    });
    if (obj.types?.includes('Joystick')) el.classList.add('joystick');
    this.items.set(obj.id, item);
    this.draw(item, obj);
  }

  draw(item, obj) {
    const { el, fill, label } = item;
    if (obj.image) {
      const im = obj.image;
      const colour = imageColour(obj, this.model.objects.get(obj.parent));
      fill.style.background = im.img ? `url("${im.img}") center / 100% 100% no-repeat` : rgba(colour);
      el.classList.toggle('clear', !im.img && colour[3] === 0);  // a tap area only: no bevel either
      fill.style.width = `${Math.max(0, Math.min(1, im.fill ?? 1)) * 100}%`;
      el.dataset.sprite = im.sprite ?? '';
    }
    el.classList.toggle('image', !!obj.image);
    if (obj.text) {
      item.text = obj.text.value ?? '';
      label.style.color = rgba(obj.text.color);
      label.dataset.size = obj.text.size ?? 14;
    }
    if (obj.button) el.classList.toggle('locked', !obj.button.interactable);
  }

  // Places every element; also on a window resize.
  layout() {
    const model = this.model;
    if (!model) return;
    const { w, h, top } = viewSize();
    const fit = fitScreen(model.ref, w, h);
    this.fit = fit;
    Object.assign(this.root.style, { left: '0px', top: `${top}px`, width: `${w}px`, height: `${h}px` });
    const screen = { x: 0, y: 0, w: fit.w, h: fit.h };
    const rects = new Map();
    // Parents first, whatever order the elements were made in.
    const rectOf = (obj) => {
      if (!obj) return screen;
      if (!rects.has(obj.id)) rects.set(obj.id, layoutRect(obj.ui, rectOf(this.uiParent(obj))));
      return rects.get(obj.id);
    };
    for (const [id, item] of this.items) {
      const obj = model.objects.get(id);
      const parent = this.uiParent(obj);
      const parentRect = rectOf(parent);
      const rect = rectOf(obj);
      const box = cssBox(rect, parentRect, fit.scale);
      const s = item.el.style;
      s.left = `${box.left}px`; s.top = `${box.top}px`; s.width = `${box.width}px`; s.height = `${box.height}px`;
      s.display = activeInHierarchy(model, id) ? '' : 'none';
      if (item.text !== undefined) {
        const size = Number(item.label.dataset.size) || 14;
        item.label.textContent = wrapLines(item.text, metrics, size, rect.w).join('\n');
        item.label.style.fontSize = `${size * fit.scale}px`;
      }
    }
  }

  // The buttons a person could press now: shown and on screen.
  visibleButtons() {
    const out = [];
    for (const [id, item] of this.items) {
      const obj = this.model.objects.get(id);
      if (obj?.button && activeInHierarchy(this.model, id)) out.push({ id, path: obj.path, interactable: obj.button.interactable, el: item.el });
    }
    return out;
  }
}
