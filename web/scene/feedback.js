// How a landed blow feels, from the game's own signals: a health fill that drops, a reaction
// starting, "ActionToReaction", an explosion. The struck figure flashes white, sparks fly between
// the two fighters, the camera shakes by the size of the drop, an enemy shows the fill it lost as
// a rising number, the screen's edge glows red when the hero is hurt, a knock-down or a fall
// throws up dust, and slow motion drains the colour. Reduced motion drops the shake and flash.
import * as THREE from 'three';
import { hitOf, dropFeedback } from './feedback_rules.js';
import { recipeFor, footfalls } from '../audio/cues.js';
import { settings } from '../audio/settings.js';
import { dotTexture } from './effects.js';

const FLASH = new THREE.MeshBasicMaterial({ color: 0xffffff });
const SPENT_Y = -1e6;  // where a spent particle waits, out of every view

// A fixed pool of particles: sparks (bright, quick, falling) or dust (soft, slow, spreading).
export class Burst {
  constructor(size, count, blending) {
    this.count = count;
    this.pos = new Float32Array(count * 3);
    this.col = new Float32Array(count * 4);
    this.vel = new Float32Array(count * 3);
    this.life = new Float32Array(count);
    this.age = new Float32Array(count).fill(1e9);
    this.tint = new Float32Array(count * 3);
    this.next = 0;
    const geo = new THREE.BufferGeometry();
    geo.setAttribute('position', new THREE.BufferAttribute(this.pos, 3));
    geo.setAttribute('color', new THREE.BufferAttribute(this.col, 4));
    this.points = new THREE.Points(geo, new THREE.PointsMaterial({
      size, map: dotTexture(), vertexColors: true, transparent: true, depthWrite: false, blending, sizeAttenuation: true,
    }));
    this.points.frustumCulled = false;
    this.points.renderOrder = 5;
  }

  emit(at, n, speed, up, life, colour) {
    for (let i = 0; i < n; i++) {
      const j = this.next;
      this.next = (this.next + 1) % this.count;
      const a = Math.random() * Math.PI * 2;
      const s = speed * (0.4 + Math.random() * 0.6);
      this.pos.set([at.x, at.y, at.z], j * 3);
      this.vel.set([Math.cos(a) * s, up * (0.3 + Math.random()), Math.sin(a) * s], j * 3);
      this.life[j] = life * (0.6 + Math.random() * 0.4);
      this.age[j] = 0;
      this.tint.set(colour, j * 3);
    }
  }

  // A spent particle is put far out of view, and a pool with none alive is not drawn: a see-through
  // point is still drawn, and near the camera (the shop's turntable stands where the pool starts)
  // hundreds of them cost software GL a whole frame.
  tick(dt, gravity, drag) {
    let living = 0;
    for (let j = 0; j < this.count; j++) {
      const alive = this.age[j] < this.life[j];
      if (!alive) {
        this.pos[j * 3 + 1] = SPENT_Y;
      } else {
        living++;
        this.age[j] += dt;
        this.vel[j * 3 + 1] -= gravity * dt;
        for (let k = 0; k < 3; k++) {
          this.vel[j * 3 + k] *= Math.max(0, 1 - drag * dt);
          this.pos[j * 3 + k] += this.vel[j * 3 + k] * dt;
        }
      }
      const left = alive ? Math.max(0, 1 - this.age[j] / this.life[j]) : 0;
      this.col.set([this.tint[j * 3], this.tint[j * 3 + 1], this.tint[j * 3 + 2], left], j * 4);
    }
    this.points.visible = living > 0;
    this.points.geometry.attributes.position.needsUpdate = true;
    this.points.geometry.attributes.color.needsUpdate = true;
  }
}

export class Feedback {
  constructor(view) {
    this.view = view;
    this.fills = new Map();      // image object id → its last fill
    this.states = new Map();     // character id → its last state
    this.flashes = new Map();    // figure → seconds left
    this.later = [];             // [seconds left, what to do]
    this.numbers = [];
    this.time = 0;
    this.shake = 0;
    this.hurt = 0;
    this.slow = 0;
    this.sparks = new Burst(0.13, 160, THREE.AdditiveBlending);
    this.glow = new Burst(0.7, 8, THREE.AdditiveBlending);
    this.dust = new Burst(0.75, 120, THREE.NormalBlending);
    view.scene.add(this.sparks.points, this.glow.points, this.dust.points);
    this.layer = null;
  }

  // The overlay over the picture and under the HUD: the red edge and the floating numbers.
  ensureLayer() {
    if (this.layer || typeof document === 'undefined') return this.layer;
    const layer = document.createElement('div');
    layer.id = 'feedback';
    layer.style.cssText = 'position:fixed;inset:0;pointer-events:none;overflow:hidden;';
    const edge = document.createElement('div');
    edge.style.cssText = 'position:absolute;inset:0;opacity:0;'
      + 'background:radial-gradient(ellipse at center, rgba(0,0,0,0) 58%, rgba(200,10,10,0.75) 100%);';
    layer.append(edge);
    this.view.renderer.domElement.after(layer);
    this.layer = layer;
    this.edge = edge;
    return layer;
  }

  apply(model, ch) {
    if (ch.reset) {
      this.clear();
      this.fills.clear();
      this.states.clear();
      for (const obj of model.objects.values()) {
        if (obj.image) this.fills.set(obj.id, obj.image.fill);
        if (obj.anim) this.states.set(obj.id, obj.anim.state);
      }
      return;
    }
    for (const id of ch.animated) {
      const obj = model.objects.get(id);
      const node = this.view.nodes.get(id);
      if (!obj?.anim || !node?.character) continue;
      const hit = hitOf(this.states.get(id), obj.anim.state, obj.anim.params);
      this.states.set(id, obj.anim.state);
      if (hit === 'hit' || hit === 'knockdown') this.struck(model, node, 0, hit === 'knockdown');
      if (hit === 'death') this.after(0.55, () => this.dustAt(node, 14));
    }
    for (const id of ch.dirty) {
      const obj = model.objects.get(id);
      if (!obj?.image) continue;
      const before = this.fills.get(id);
      const now = obj.image.fill;
      this.fills.set(id, now);
      if (before === undefined || !(now < before - 1e-6)) continue;
      const owner = this.ownerOf(model, obj);
      if (owner) this.struck(model, owner, Math.min(1, before) - Math.max(0, now), false);
    }
    for (const s of ch.sounds) {
      if (recipeFor(s.clip) !== 'explosion' || settings.reducedMotion) continue;
      const at = Array.isArray(s.pos) ? new THREE.Vector3(s.pos[0], s.pos[1], -s.pos[2]) : this.view.camera.position;
      this.shake = Math.max(this.shake, 0.35 / (1 + at.distanceTo(this.view.camera.position) / 10));
    }
  }

  // The character a health fill belongs to: the figure it hangs over, else (a bar of the HUD) the hero.
  ownerOf(model, obj) {
    for (let o = model.objects.get(obj.parent); o; o = model.objects.get(o.parent)) {
      const node = this.view.nodes.get(o.id);
      if (node?.character) return node;
    }
    if (!/health|life/i.test(obj.path ?? obj.name)) return null;
    for (const node of this.view.nodes.values()) if (node.character && node.obj.tag === 'Player' && node.group.visible) return node;
    return null;
  }

  // A blow on `node`: `drop` is the fill it lost (0 when only a reaction tells of it).
  struck(model, node, drop, knockdown) {
    const isHero = node.obj.tag === 'Player';
    const fb = dropFeedback(drop, isHero, settings.reducedMotion);
    const figure = node.character.figure;
    if (fb.flash) this.flash(figure, fb.flash);
    if (drop > 0) {
      this.shake = Math.max(this.shake, fb.shake);
      if (fb.number) this.number(node, fb.number);
      this.hurt = Math.max(this.hurt, fb.vignette);
    }
    const at = this.contactPoint(node);
    if (!this.recent(node)) {
      this.sparks.emit(at, 24, 3.4, 2.5, 0.4, [1, 0.75, 0.25]);
      this.glow.emit(at, 1, 0, 0, 0.14, [1, 0.95, 0.7]);
    }
    if (knockdown) this.after(0.32, () => this.dustAt(node, 10));
  }

  // One shower of sparks per blow, though the fill and the reaction both tell of it.
  recent(node) {
    const was = node.character.sparkedAt ?? -1e9;
    node.character.sparkedAt = this.time;
    return this.time - was < 0.12;
  }

  // Between the struck figure and the nearest other fighter, at chest height.
  contactPoint(node) {
    const me = node.group.getWorldPosition(new THREE.Vector3());
    let best = null;
    let bestD = 3;
    const other = new THREE.Vector3();
    for (const n of this.view.nodes.values()) {
      if (!n.character || n === node || !n.group.visible) continue;
      n.group.getWorldPosition(other);
      const d = other.distanceTo(me);
      if (d < bestD) { bestD = d; best = other.clone(); }
    }
    const feet = me.y + node.character.figure.position.y * node.group.scale.y;
    const at = best ? me.clone().lerp(best, 0.4) : me.clone();
    at.y = feet + 1.35 * node.character.size;
    return at;
  }

  // Under the body where it lands, which may lie a way back from where it stood.
  dustAt(node, n) {
    const at = node.character.figure.userData.joints.hips.getWorldPosition(new THREE.Vector3());
    at.y = node.group.getWorldPosition(new THREE.Vector3()).y + node.character.figure.position.y + 0.1;
    this.dust.emit(at, n, 2.2, 0.6, 1.1, [0.66, 0.6, 0.52]);
  }

  flash(figure, seconds) {
    if (!this.flashes.has(figure)) {
      figure.traverse((o) => { if (o.isMesh) { o.userData.mat = o.material; o.material = FLASH; } });
    }
    this.flashes.set(figure, seconds);
  }

  number(node, text) {
    if (!this.ensureLayer()) return;
    const el = document.createElement('div');
    el.textContent = text;
    el.style.cssText = 'position:absolute;font:bold 22px system-ui,sans-serif;color:#ffe14a;'
      + 'text-shadow:0 0 3px #000,0 2px 2px #000;transform:translate(-50%,-100%);white-space:nowrap;';
    this.layer.append(el);
    this.numbers.push({ el, node, age: 0, dx: (Math.random() - 0.5) * 30 });
  }

  // A new scene starts clean: no sparks, dust, numbers or flashes of the last one.
  clear() {
    this.sparks.age.fill(1e9);
    this.glow.age.fill(1e9);
    this.dust.age.fill(1e9);
    for (const n of this.numbers) n.el.remove();
    this.numbers = [];
    this.later = [];
    this.flashes.forEach((_, figure) => this.flashes.set(figure, 0));
    this.shake = 0;
    this.hurt = 0;
  }

  after(seconds, fn) { this.later.push([seconds, fn]); }

  // Before the picture is drawn; returns what puts the camera back after it.
  frame(model, dt) {
    this.time += dt;
    this.later = this.later.filter((entry) => {
      entry[0] -= dt;
      if (entry[0] > 0) return true;
      entry[1]();
      return false;
    });
    for (const [figure, left] of this.flashes) {
      if (left - dt > 0) { this.flashes.set(figure, left - dt); continue; }
      figure.traverse((o) => { if (o.isMesh && o.userData.mat) { o.material = o.userData.mat; delete o.userData.mat; } });
      this.flashes.delete(figure);
    }
    this.stomps();
    this.sparks.tick(dt, 9, 2);
    this.glow.tick(dt, 0, 0);
    this.dust.tick(dt, -0.3, 2.5);
    this.moveNumbers(dt);
    this.hurt = Math.max(0, this.hurt - dt * 1.4);
    const slow = model.timeScale > 0 && model.timeScale < 0.9 ? 1 : 0;
    this.slow += (slow - this.slow) * Math.min(1, dt * 6);
    if (this.layer || this.hurt > 0 || this.slow > 0.01) {
      this.ensureLayer();
      if (this.edge) this.edge.style.opacity = this.hurt.toFixed(3);
      const canvas = this.view.renderer.domElement;
      const filter = this.slow > 0.01 ? `saturate(${(1 - 0.65 * this.slow).toFixed(3)}) contrast(${(1 + 0.12 * this.slow).toFixed(3)})` : '';
      if (canvas.style.filter !== filter) canvas.style.filter = filter;
    }
    const cam = this.view.camera;
    if (this.shake <= 0.002 || this.view.eye || settings.reducedMotion) { this.shake = 0; return () => {}; }
    const saved = cam.position.clone();
    const s = this.shake;
    cam.position.x += (Math.random() - 0.5) * 2 * s;
    cam.position.y += (Math.random() - 0.5) * 2 * s;
    this.shake *= Math.exp(-dt * 14);
    return () => cam.position.copy(saved);
  }

  // The giant's weight: each foot coming down shakes the view a little and kicks up dust.
  stomps() {
    for (const node of this.view.nodes.values()) {
      const c = node.character;
      if (!c || c.size < 1.2 || !node.group.visible) continue;
      const down = c.speed > 0.5 && footfalls(c.stompPhase ?? c.phase, c.phase) > 0;
      c.stompPhase = c.phase;
      if (!down) continue;
      if (!settings.reducedMotion) this.shake = Math.max(this.shake, 0.06);
      this.dustAt(node, 4);
    }
  }

  moveNumbers(dt) {
    if (!this.numbers.length) return;
    const rect = this.view.renderer.domElement.getBoundingClientRect();
    const at = new THREE.Vector3();
    this.numbers = this.numbers.filter((n) => {
      n.age += dt;
      if (n.age > 0.9 || !n.node.group.parent) { n.el.remove(); return false; }
      n.node.group.getWorldPosition(at);
      at.y += n.node.character.figure.position.y + 2.0 * n.node.character.size;
      at.project(this.view.eye ?? this.view.camera);
      const x = rect.left + (at.x + 1) / 2 * rect.width + n.dx;
      const y = rect.top + (1 - at.y) / 2 * rect.height - n.age * 60;
      n.el.style.left = `${x}px`;
      n.el.style.top = `${y}px`;
      n.el.style.opacity = String(Math.min(1, 2.5 * (1 - n.age / 0.9)));
      n.el.style.display = at.z < 1 ? '' : 'none';
      return true;
    });
  }
}
