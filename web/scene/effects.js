// Particle systems as sprite points (fire, smoke, sparks, explosions, water, aura), health bars
// over enemies and the direction arrow.
import * as THREE from 'three';

const STYLES = {
  fire: { colour: [1, 0.55, 0.1], rate: 90, life: 0.9, speed: [0.5, 2.4], spread: 0.7, size: 1.4, grow: -0.5, additive: true, gravity: 0.5 },
  smoke: { colour: [0.25, 0.25, 0.27], rate: 25, life: 2.5, speed: [0.2, 1.2], spread: 0.6, size: 2.2, grow: 1.2, additive: false, gravity: 0.3 },
  sparks: { colour: [1, 0.9, 0.4], rate: 80, life: 0.35, speed: [3, 5], spread: 1, size: 0.15, grow: 0, additive: true, gravity: -6 },
  explosion: { colour: [1, 0.6, 0.15], rate: 400, life: 0.9, speed: [3, 7], spread: 1, size: 1.1, grow: 0.8, additive: true, gravity: 0 },
  water: { colour: [0.55, 0.75, 1], rate: 120, life: 0.9, speed: [7, 9], spread: 0.08, size: 0.25, grow: 0.4, additive: false, gravity: -9 },
  aura: { colour: [0.4, 0.8, 1], rate: 40, life: 0.7, speed: [0.5, 1.2], spread: 0.5, size: 0.4, grow: 0, additive: true, gravity: 0.8 },
};

// A style from the object's name and path.
export function effectStyle(path) {
  const s = path.toLowerCase();
  if (/explo|blast|boom/.test(s)) return 'explosion';
  if (/smoke|dust|crumbl/.test(s)) return 'smoke';
  if (/spark|blow|hit|laser|shot/.test(s)) return 'sparks';
  if (/water|jet|spray/.test(s)) return 'water';
  if (/aura|transform|glow/.test(s)) return 'aura';
  return 'fire';
}

let dot = null;
export function dotTexture() {
  if (dot) return dot;
  const c = document.createElement('canvas');
  c.width = c.height = 64;
  const g = c.getContext('2d');
  const grad = g.createRadialGradient(32, 32, 0, 32, 32, 32);
  grad.addColorStop(0, 'rgba(255,255,255,1)');
  grad.addColorStop(0.4, 'rgba(255,255,255,0.6)');
  grad.addColorStop(1, 'rgba(255,255,255,0)');
  g.fillStyle = grad;
  g.fillRect(0, 0, 64, 64);
  dot = new THREE.CanvasTexture(c);
  return dot;
}

const MAX = 256;

// One particle system; `tick(dt)` moves it, in the emitter's own space, upwards in the world.
export class Emitter {
  constructor(style, fx) {
    this.style = STYLES[style];
    this.fx = fx;
    this.age = 0;
    this.carry = 0;
    this.parts = [];
    const geo = new THREE.BufferGeometry();
    geo.setAttribute('position', new THREE.BufferAttribute(new Float32Array(MAX * 3), 3));
    geo.setAttribute('color', new THREE.BufferAttribute(new Float32Array(MAX * 3), 3));
    geo.setDrawRange(0, 0);
    const mat = new THREE.PointsMaterial({ size: this.style.size, map: dotTexture(), vertexColors: true,
      transparent: true, depthWrite: false, sizeAttenuation: true,
      blending: this.style.additive ? THREE.AdditiveBlending : THREE.NormalBlending });
    this.points = new THREE.Points(geo, mat);
    this.points.frustumCulled = false;
  }

  restart() { this.age = 0; }

  tick(dt) {
    const st = this.style;
    this.age += dt;
    const emitting = this.fx.playing !== false && (this.fx.loop !== false || this.age < (this.fx.duration ?? 1));
    if (emitting) {
      this.carry += st.rate * dt;
      while (this.carry >= 1 && this.parts.length < MAX) {
        this.carry -= 1;
        const a = Math.random() * Math.PI * 2;
        const up = Math.random();
        const v = st.speed[0] + Math.random() * (st.speed[1] - st.speed[0]);
        // Water shoots forward along the emitter; the rest rise or burst.
        const dir = st === STYLES.water
          ? [Math.cos(a) * st.spread, 0.25 + Math.sin(a) * st.spread, -1]
          : [Math.cos(a) * st.spread * (st.spread < 1 ? 1 : Math.random()), st.spread < 1 ? 1 : up * 2 - 0.6, Math.sin(a) * st.spread];
        this.parts.push({ p: [0, 0, 0], v: dir.map((d) => d * v), t: 0 });
      }
    } else {
      this.carry = 0;
    }
    this.parts = this.parts.filter((q) => (q.t += dt) < st.life);
    const pos = this.points.geometry.attributes.position;
    const col = this.points.geometry.attributes.color;
    this.parts.forEach((q, i) => {
      q.v[1] += st.gravity * dt;
      for (let k = 0; k < 3; k++) q.p[k] += q.v[k] * dt;
      pos.setXYZ(i, q.p[0], q.p[1], q.p[2]);
      const fade = 1 - q.t / st.life;
      // Fire cools from yellow to red as it rises; the rest only fade.
      const heat = st === STYLES.fire ? fade : 1;
      col.setXYZ(i, st.colour[0] * fade, st.colour[1] * fade * heat, st.colour[2] * fade);
    });
    this.points.material.size = st.size * (1 + st.grow * 0.5);
    this.points.geometry.setDrawRange(0, this.parts.length);
    pos.needsUpdate = col.needsUpdate = true;
  }
}

// A bar over an enemy's head: green to red with its health fill.
export function buildHealthBar() {
  const group = new THREE.Group();
  const back = new THREE.Sprite(new THREE.SpriteMaterial({ color: 0x111111, depthTest: false }));
  back.scale.set(1.0, 0.12, 1);
  const fill = new THREE.Sprite(new THREE.SpriteMaterial({ color: 0x33dd44, depthTest: false }));
  fill.center.set(0, 0.5);
  fill.position.x = -0.48;
  fill.scale.set(0.96, 0.08, 1);
  back.renderOrder = 10;
  fill.renderOrder = 11;
  group.add(back, fill);
  group.userData.fill = fill;
  return group;
}

export function setHealth(bar, fraction) {
  const f = Math.min(1, Math.max(0, fraction));
  bar.userData.fill.scale.x = 0.96 * f;
  bar.userData.fill.material.color.setHSL(0.33 * f, 0.8, 0.5);
}

// The arrow that points the hero to the objective, along its object's forward.
export function buildArrow() {
  const mat = new THREE.MeshStandardMaterial({ color: 0xffd21f, emissive: 0x664400, roughness: 0.4 });
  const head = new THREE.Mesh(new THREE.ConeGeometry(0.18, 0.4, 16).rotateX(-Math.PI / 2), mat);
  head.position.z = -0.3;
  const shaft = new THREE.Mesh(new THREE.CylinderGeometry(0.06, 0.06, 0.4, 10).rotateX(Math.PI / 2), mat);
  const group = new THREE.Group();
  group.add(head, shaft);
  return group;
}
