// Effects by the look content gives them (sprite points for fire, smoke and the like; shapes of
// their own for searchlight beams, markers and beacons), health bars over enemies and the
// direction arrow.
import * as THREE from 'three';

const STYLES = {
  fire: { colour: [1, 0.55, 0.1], rate: 90, life: 0.9, speed: [0.5, 2.4], spread: 0.7, size: 1.4, grow: -0.5, additive: true, gravity: 0.5 },
  smoke: { colour: [0.25, 0.25, 0.27], rate: 25, life: 2.5, speed: [0.2, 1.2], spread: 0.6, size: 2.2, grow: 1.2, additive: false, gravity: 0.3 },
  sparks: { colour: [1, 0.9, 0.4], rate: 80, life: 0.35, speed: [3, 5], spread: 1, size: 0.15, grow: 0, additive: true, gravity: -6 },
  dust: { colour: [0.55, 0.5, 0.42], rate: 70, life: 1.4, speed: [0.3, 1.5], spread: 1, size: 0.9, grow: 1, additive: false, gravity: -2.5 },
  explosion: { colour: [1, 0.6, 0.15], rate: 400, life: 0.9, speed: [3, 7], spread: 1, size: 1.1, grow: 0.8, additive: true, gravity: 0 },
  water: { colour: [0.55, 0.75, 1], rate: 120, life: 0.9, speed: [7, 9], spread: 0.08, size: 0.25, grow: 0.4, additive: false, gravity: -9 },
  aura: { colour: [0.4, 0.8, 1], rate: 40, life: 0.7, speed: [0.5, 1.2], spread: 0.5, size: 0.4, grow: 0, additive: true, gravity: 0.8 },
  glow: { colour: [1, 0.8, 0.3], rate: 18, life: 0.9, speed: [0.1, 0.5], spread: 0.4, size: 0.5, grow: 0, additive: true, gravity: 0.4 },
  // What a system with no look of its own gets: barely there, never mistaken for fire.
  puff: { colour: [0.7, 0.7, 0.7], rate: 5, life: 1.5, speed: [0.1, 0.4], spread: 0.4, size: 0.6, grow: 0.6, additive: false, gravity: 0.2, opacity: 0.3 },
};

let dot = null;
export function dotTexture() {
  if (dot || typeof document === 'undefined') return dot;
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
class Emitter {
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
      transparent: true, depthWrite: false, sizeAttenuation: true, opacity: this.style.opacity ?? 1,
      blending: this.style.additive ? THREE.AdditiveBlending : THREE.NormalBlending });
    this.node = new THREE.Points(geo, mat);
    this.node.frustumCulled = false;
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
    const pos = this.node.geometry.attributes.position;
    const col = this.node.geometry.attributes.color;
    this.parts.forEach((q, i) => {
      q.v[1] += st.gravity * dt;
      for (let k = 0; k < 3; k++) q.p[k] += q.v[k] * dt;
      pos.setXYZ(i, q.p[0], q.p[1], q.p[2]);
      const fade = 1 - q.t / st.life;
      // Fire cools from yellow to red as it rises; the rest only fade.
      const heat = st === STYLES.fire ? fade : 1;
      col.setXYZ(i, st.colour[0] * fade, st.colour[1] * fade * heat, st.colour[2] * fade);
    });
    this.node.material.size = st.size * (1 + st.grow * 0.5);
    this.node.geometry.setDrawRange(0, this.parts.length);
    pos.needsUpdate = col.needsUpdate = true;
  }
}

const glass = (colour, opacity) => new THREE.MeshBasicMaterial({ color: colour, transparent: true, opacity, depthWrite: false,
  blending: THREE.AdditiveBlending, side: THREE.DoubleSide, fog: false });

// Shapes that stand for an effect: shown while it plays, moved by their own clock.
class Shape {
  constructor(node, fx, move) {
    this.node = node;
    this.fx = fx;
    this.move = move;
    this.age = 0;
  }

  restart() { this.age = 0; }

  tick(dt) {
    this.age += dt;
    this.node.visible = this.fx.playing !== false;
    this.move(this.node, this.age);
  }
}

const SHAPES = {
  // A pale cone of light from the lamp, down and ahead, sweeping slowly from side to side.
  searchlight: (fx) => {
    const geo = new THREE.ConeGeometry(2.2, 16, 20, 4, true).translate(0, -8, 0);
    // Brightest at the lamp, gone by the far end (additive: black adds nothing).
    const pos = geo.attributes.position;
    const fade = new Float32Array(pos.count * 3).map((_, k) => (1 + pos.getY(Math.floor(k / 3)) / 16) ** 2);
    geo.setAttribute('color', new THREE.BufferAttribute(fade, 3));
    const beam = glass(0xfff4d0, 0.06);
    beam.vertexColors = true;
    const cone = new THREE.Mesh(geo, beam);
    cone.rotation.x = -0.9;
    const lamp = new THREE.Group();
    lamp.add(cone);
    return new Shape(lamp, fx, (n, t) => { n.rotation.y = Math.sin(t * 0.5) * 0.6; });
  },
  // Someone needs help here: a bright pin pointing down, bobbing and turning over their head.
  marker: (fx) => {
    const pin = new THREE.Mesh(new THREE.OctahedronGeometry(0.32).scale(0.8, 1.4, 0.8),
      new THREE.MeshBasicMaterial({ color: 0xff3a1a, fog: false }));
    const ring = new THREE.Mesh(new THREE.TorusGeometry(0.45, 0.05, 6, 24).rotateX(Math.PI / 2), new THREE.MeshBasicMaterial({ color: 0xffd21f, fog: false }));
    const group = new THREE.Group();
    group.add(pin, ring);
    return new Shape(group, fx, (n, t) => {
      pin.position.y = 0.15 * Math.sin(t * 3);
      pin.rotation.y = t * 2;
      ring.scale.setScalar(1 + 0.25 * Math.sin(t * 4));
    });
  },
  // A place to go: a column of light standing on it, gently pulsing.
  beacon: (fx) => {
    const column = new THREE.Mesh(new THREE.CylinderGeometry(0.8, 0.8, 7, 24, 1, true), glass(0x40ff90, 0.22));
    const core = new THREE.Mesh(new THREE.CylinderGeometry(0.15, 0.15, 7, 8, 1, true), glass(0xc0ffd8, 0.35));
    const group = new THREE.Group();
    group.add(column, core);
    return new Shape(group, fx, (n, t) => { column.material.opacity = 0.16 + 0.08 * Math.sin(t * 3); });
  },
};

// Every look content may give a particle system.
export const LOOKS = [...Object.keys(STYLES).filter((k) => k !== 'puff'), ...Object.keys(SHAPES)];

const warned = new Set();
// The effect for a particle system object, by its look; a look the page does not know (or none)
// is a faint neutral puff, reported once per object.
export function buildEffect(obj, warn = console.warn) {
  const look = obj.particles.look;
  if (SHAPES[look]) return SHAPES[look](obj.particles);
  if (STYLES[look] && look !== 'puff') return new Emitter(look, obj.particles);
  if (!warned.has(obj.path)) {
    warned.add(obj.path);
    warn(`${obj.path}: particle look "${look ?? ''}" is not one the page draws (${LOOKS.join(', ')}); drawn as a faint puff`);
  }
  return new Emitter('puff', obj.particles);
}

// A bar over an enemy's head: green to red with its health fill.
export function buildHealthBar() {
  const group = new THREE.Group();
  const back = new THREE.Sprite(new THREE.SpriteMaterial({ color: 0x111111, depthTest: false }));
  back.scale.set(1.0, 0.12, 1);
  const fill = new THREE.Sprite(new THREE.SpriteMaterial({ color: 0x33dd44, depthTest: false }));
  // Sprites face the camera whichever way the enemy turns, so the fill stays at the frame's centre
  // and its anchor moves instead: its left edge is always the frame's left edge on screen.
  fill.scale.set(0.96, 0.08, 1);
  back.renderOrder = 10;
  fill.renderOrder = 11;
  group.add(back, fill);
  group.userData.fill = fill;
  return group;
}

export function setHealth(bar, fraction) {
  const f = Math.min(1, Math.max(0, fraction));
  const fill = bar.userData.fill;
  fill.visible = f > 0;
  if (f > 0) fill.center.set(0.5 / f, 0.5);
  fill.scale.x = 0.96 * f;
  fill.material.color.setHSL(0.33 * f, 0.8, 0.5);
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
