// Characters as jointed figures of smooth parts (pelvis, torso, head with a face, two-part arms and
// legs, hands, shoes, clothes, hair or caps), posed each frame from the animator's state (pose.js).
// Every figure of a role is built from the same geometries and materials.
import * as THREE from 'three';
import { RoundedBoxGeometry } from 'three/addons/geometries/RoundedBoxGeometry.js';
import { mergeGeometries } from 'three/addons/utils/BufferGeometryUtils.js';
import { BONES, bendFor } from './pose.js';

const geometries = new Map();
const materials = new Map();
// Shared parts outlive any one figure: removing a figure must not free them for the others.
const keep = (x) => { x.dispose = () => {}; return x; };

function geometry(key, make) {
  if (!geometries.has(key)) geometries.set(key, keep(make()));
  return geometries.get(key);
}
function material(colour, opts = {}) {
  const key = `${colour}:${JSON.stringify(opts)}`;
  if (!materials.has(key)) materials.set(key, keep(new THREE.MeshStandardMaterial({ color: colour, roughness: 0.75, ...opts })));
  return materials.get(key);
}

const r2 = (x) => Math.round(x * 1000) / 1000;
const capsule = (r, len) => geometry(`cap:${r2(r)}:${r2(len)}`, () => new THREE.CapsuleGeometry(r, len, 2, 8));
// Small parts (eyes, nose, ears) need few faces to look round at the size they are seen.
const sphere = (r) => geometry(`sph:${r2(r)}`, () => (r < 0.04 ? new THREE.SphereGeometry(r, 7, 5) : new THREE.SphereGeometry(r, 12, 8)));
const box = (w, h, d, r) => geometry(`box:${r2(w)}:${r2(h)}:${r2(d)}:${r2(r)}`, () => new RoundedBoxGeometry(w, h, d, 1, r));
const dome = (r) => geometry(`dome:${r2(r)}`, () => new THREE.SphereGeometry(r, 12, 5, 0, Math.PI * 2, 0, Math.PI / 2));
const cylinder = (top, bottom, h, open = false, arc = Math.PI * 2, start = 0) =>
  geometry(`cyl:${r2(top)}:${r2(bottom)}:${r2(h)}:${open}:${r2(arc)}:${r2(start)}`,
    () => new THREE.CylinderGeometry(top, bottom, h, 12, 1, open, start, arc));
// A chest tapering to the waist, turned on a lathe and flattened front to back.
const chest = (shoulder, waist) => geometry(`chest:${r2(shoulder)}:${r2(waist)}`, () => {
  const pts = [[0.001, -0.02], [waist, 0], [waist * 1.08, 0.14], [shoulder * 0.92, 0.36], [shoulder, 0.48],
               [shoulder * 0.75, 0.56], [0.06, 0.6]].map(([x, y]) => new THREE.Vector2(x, y));
  return new THREE.LatheGeometry(pts, 12);
});

// How each role looks: palette, build and what it wears. `top` and `legs` are clothes, `sleeves`
// long or short, `head` the hair or cap.
export const ROLES = {
  hero: { skin: 0xe2b08c, hair: 0x2a1a10, head: 'short', top: 0x1f4fd0, legs: 0x1f4fd0, shoes: 0xc0202a,
          sleeves: 'long', gloves: 0xc0202a, cape: 0xc0202a, emblem: 0xffd21a, belt: 0xffd21a, shoulder: 1.2, bulk: 1.1 },
  giant: { skin: 0x5aa03a, hair: 0x1c2a12, head: 'short', top: null, legs: 0x5b2a86, shoes: null,
           sleeves: 'none', shorts: true, shoulder: 1.55, bulk: 1.7, headSize: 0.85 },
  guard: { skin: 0xc89a78, hair: 0x2a2a20, head: 'cap', cap: 0x2b3a2b, top: 0x76804e, legs: 0x2e3526, shoes: 0x141414,
           sleeves: 'short', belt: 0x1a1a1a, badge: 0xd4af37, shoulder: 1.05, bulk: 1.05 },
  gangster: { skin: 0xb98a6a, hair: null, head: 'bald', glasses: true, top: 0x1e1e1e, legs: 0x2f4a7a, shoes: 0x111111,
              sleeves: 'long', shirt: 0xa8202a, shoulder: 1.15, bulk: 1.2 },
  thug: { skin: 0xa87a5a, hair: 0x111111, head: 'hood', hood: 0x8a1c1c, top: 0x8a1c1c, legs: 0x3b4f6e, shoes: 0xe8e8e8,
          sleeves: 'long', shoulder: 1.0, bulk: 1.0 },
  officer: { skin: 0xd0a080, hair: 0x3a2414, head: 'police', cap: 0x0f1a3a, top: 0x6d94c8, legs: 0x0f1a3a, shoes: 0x0a0a0a,
             sleeves: 'long', belt: 0x0a0a0a, badge: 0xd8d8e0, shoulder: 1.05, bulk: 1.0 },
  shooter: { skin: 0x1a1a1a, hair: null, head: 'balaclava', top: 0x2c2c2c, vest: 0x4a5a32, legs: 0x1c1c1c, shoes: 0x0a0a0a,
             sleeves: 'long', gloves: 0x0a0a0a, shoulder: 1.1, bulk: 1.1 },
  civilian: { skin: 0xe0b090, hair: 0x6a3a1a, head: 'long', top: 0xe8b020, legs: 0x445566, shoes: 0x5a3a2a,
              sleeves: 'short', shoulder: 0.95, bulk: 0.95 },
  boy: { skin: 0xe8bc98, hair: 0x3a2010, head: 'short', top: 0xd8302a, legs: 0x2a5aa8, shoes: 0xf0f0f0,
         sleeves: 'short', shorts: true, shoulder: 0.9, bulk: 0.9, headSize: 1.35 },
  partner: { skin: 0xd8a880, hair: 0x111111, head: 'short', top: 0x2f8f4f, legs: 0x2f8f4f, shoes: 0xf0f0f0,
             sleeves: 'long', shoulder: 1.0, bulk: 1.0 },
};
// Civilians differ in their clothes and hair, picked by their name.
const CIVILIAN_LOOKS = [
  { top: 0xe8b020, legs: 0x445566, hair: 0x6a3a1a, head: 'long' },
  { top: 0xd04a8a, legs: 0x303030, hair: 0xc8a050, head: 'long' },
  { top: 0x3aa0a0, legs: 0x7a5a3a, hair: 0x111111, head: 'short' },
  { top: 0xf07030, legs: 0x2a3a5a, hair: 0x7a3a1a, head: 'short' },
];
export function civilianLook(name) {
  let h = 0;
  for (const ch of String(name)) h = (h * 31 + ch.charCodeAt(0)) >>> 0;
  return { ...ROLES.civilian, ...CIVILIAN_LOOKS[h % CIVILIAN_LOOKS.length] };
}

function part(parent, geo, mat, x, y, z) {
  const mesh = new THREE.Mesh(geo, mat);
  mesh.position.set(x, y, z);
  mesh.castShadow = true;
  parent.add(mesh);
  return mesh;
}

function buildHead(neck, look, k) {
  const s = (look.headSize ?? 1) * k;
  const skin = material(look.skin);
  const dark = material(0x151515);
  const head = new THREE.Group();
  head.position.y = 0.13 * k;
  head.scale.setScalar(s / k);
  neck.add(head);
  part(neck, cylinder(0.05 * k, 0.055 * k, 0.1 * k), skin, 0, 0.03 * k, 0);
  part(head, sphere(0.115 * k), skin, 0, 0, 0).scale.set(0.95, 1.1, 1);
  // The face looks forward (−z): eyes, nose, mouth, ears.
  if (look.head !== 'balaclava') {
    const white = material(0xf4f4f4);
    for (const x of [-0.04, 0.04]) {
      part(head, sphere(0.018 * k), white, x * k, 0.02 * k, -0.1 * k);
      part(head, sphere(0.01 * k), dark, x * k, 0.02 * k, -0.115 * k);
    }
    part(head, sphere(0.02 * k), skin, 0, -0.01 * k, -0.115 * k);
    part(head, box(0.05 * k, 0.012 * k, 0.01 * k, 0.004 * k), material(0x7a2a22), 0, -0.05 * k, -0.105 * k);
    for (const x of [-0.11, 0.11]) part(head, sphere(0.025 * k), skin, x * k, 0, 0).scale.set(0.5, 1, 0.8);
  }
  if (look.glasses) part(head, box(0.2 * k, 0.035 * k, 0.03 * k, 0.01 * k), dark, 0, 0.025 * k, -0.1 * k);
  const hair = look.hair !== null && look.hair !== undefined ? material(look.hair) : null;
  switch (look.head) {
    case 'short':
      part(head, dome(0.122 * k), hair, 0, 0.01 * k, 0.008 * k).scale.set(1, 1.05, 1.05);
      break;
    case 'long':
      part(head, dome(0.125 * k), hair, 0, 0.01 * k, 0.01 * k).scale.set(1.02, 1.05, 1.08);
      part(head, box(0.24 * k, 0.24 * k, 0.09 * k, 0.04 * k), hair, 0, -0.08 * k, 0.07 * k);
      break;
    case 'cap': case 'police': {
      const cap = material(look.cap);
      const tall = look.head === 'police' ? 0.08 : 0.05;
      part(head, cylinder(0.13 * k, 0.12 * k, tall * k), cap, 0, (0.08 + tall / 2) * k, 0).scale.set(1, 1, 1.05);
      part(head, cylinder(0.1 * k, 0.1 * k, 0.012 * k, false, Math.PI, Math.PI / 2), look.head === 'police' ? dark : cap,
        0, 0.08 * k, -0.08 * k);
      if (look.badge) part(head, sphere(0.018 * k), material(look.badge, { metalness: 0.6, roughness: 0.3 }), 0, (0.09 + tall / 2) * k, -0.125 * k);
      break;
    }
    case 'hood': {
      const hood = material(look.hood);
      part(head, sphere(0.14 * k), hood, 0, 0.02 * k, 0.03 * k).scale.set(1, 1.1, 1);
      // The face shows through the hood's opening.
      part(head, sphere(0.1 * k), skin, 0, 0, -0.05 * k).scale.set(0.9, 1.05, 0.8);
      for (const x of [-0.035, 0.035]) part(head, sphere(0.012 * k), dark, x * k, 0.02 * k, -0.128 * k);
      break;
    }
    case 'balaclava':
      part(head, box(0.17 * k, 0.04 * k, 0.03 * k, 0.012 * k), material(0xd0a080), 0, 0.025 * k, -0.1 * k);
      for (const x of [-0.04, 0.04]) part(head, sphere(0.012 * k), dark, x * k, 0.025 * k, -0.118 * k);
      break;
    default:
      break;
  }
  return head;
}

// A figure of height `h` whose middle sits at the object's origin plus `centreY`, dressed as
// `look` (one of ROLES, or civilianLook).
export function buildFigure(h, centreY, look) {
  const k = h / 1.8;
  const b = look.bulk ?? 1;
  const sh = 0.17 * (look.shoulder ?? 1);
  const skin = material(look.skin);
  const top = look.top === null ? skin : material(look.top);
  const legsMat = material(look.legs);
  const shoes = look.shoes ? material(look.shoes) : skin;
  const root = new THREE.Group();
  root.position.y = centreY - h / 2;
  const fall = new THREE.Group();             // tips over the feet
  const mid = new THREE.Group();              // tips about the middle
  mid.position.y = h / 2;
  const body = new THREE.Group();
  body.position.y = -h / 2;
  root.add(fall); fall.add(mid); mid.add(body);

  const hips = new THREE.Group();
  hips.position.y = (BONES.hip + 0.05) * k;
  body.add(hips);
  part(hips, box(0.3 * k * Math.min(1.3, b), 0.17 * k, 0.19 * k * Math.min(1.3, b), 0.06 * k), legsMat, 0, 0, 0);

  const joints = { body, hips, mid, fall, arms: {}, legs: {} };
  for (const [side, x] of [['l', -0.095], ['r', 0.095]]) {
    const hip = new THREE.Group();
    hip.position.set(x * k * Math.min(1.3, b), -0.05 * k, 0);
    const knee = new THREE.Group();
    knee.position.y = -BONES.thigh * k;
    const thighR = 0.075 * k * b;
    part(hip, capsule(thighR, (BONES.thigh - 0.05) * k), legsMat, 0, -BONES.thigh * k / 2, 0);
    const shinMat = look.shorts ? skin : legsMat;
    part(knee, capsule(0.06 * k * b, (BONES.shin - 0.08) * k), shinMat, 0, -BONES.shin * k / 2 + 0.02 * k, 0);
    part(knee, box(0.11 * k * b, 0.075 * k, 0.25 * k * Math.min(1.2, b), 0.035 * k), shoes, 0, -(BONES.shin + 0.005) * k, -0.05 * k);
    hip.add(knee);
    hips.add(hip);
    joints.legs[side] = { hip, knee };
  }

  const torso = new THREE.Group();
  hips.add(torso);
  part(torso, chest(sh * k, 0.13 * k * Math.min(1.4, b)), top, 0, 0.04 * k, 0).scale.z = 0.62;
  if (look.shirt) part(torso, box(0.1 * k, 0.3 * k, 0.04 * k, 0.015 * k), material(look.shirt), 0, 0.35 * k, -0.095 * k);
  if (look.vest) part(torso, box(sh * 1.7 * k, 0.34 * k, 0.23 * k, 0.05 * k), material(look.vest), 0, 0.32 * k, 0);
  if (look.emblem) part(torso, sphere(0.06 * k), material(look.emblem), 0, 0.4 * k, -0.1 * k).scale.set(1.2, 1, 0.3);
  if (look.badge) part(torso, box(0.04 * k, 0.05 * k, 0.02 * k, 0.008 * k), material(look.badge, { metalness: 0.6, roughness: 0.3 }), -0.08 * k, 0.42 * k, -0.1 * k);
  if (look.belt) part(torso, cylinder(0.14 * k, 0.14 * k, 0.04 * k), material(look.belt), 0, 0.05 * k, 0).scale.z = 0.7;
  if (look.cape) {
    const cape = material(look.cape, { side: THREE.DoubleSide });
    part(torso, cylinder(0.13 * k, 0.3 * k, 0.85 * k, true, Math.PI * 0.7, -Math.PI * 0.35), cape, 0, 0.12 * k, 0.02 * k).scale.z = 0.55;
  }
  const neck = new THREE.Group();
  neck.position.y = 0.6 * k;
  torso.add(neck);
  buildHead(neck, look, k);
  joints.torso = torso;
  joints.neck = neck;
  const hand = look.gloves ? material(look.gloves) : skin;
  for (const [side, x] of [['l', -1], ['r', 1]]) {
    const shoulder = new THREE.Group();
    shoulder.position.set(x * (sh + 0.03) * k, 0.52 * k, 0);
    const elbow = new THREE.Group();
    elbow.position.y = -BONES.upperArm * k;
    part(shoulder, sphere(0.07 * k * b), look.sleeves === 'none' ? skin : top, 0, -0.01 * k, 0);
    part(shoulder, capsule(0.058 * k * b, (BONES.upperArm - 0.08) * k), look.sleeves === 'none' ? skin : top, 0, -BONES.upperArm * k / 2, 0);
    part(elbow, capsule(0.05 * k * b, (BONES.forearm - 0.1) * k), look.sleeves === 'long' ? top : skin, 0, -BONES.forearm * k / 2 + 0.02 * k, 0);
    part(elbow, sphere(0.062 * k * Math.sqrt(b)), hand, 0, -BONES.forearm * k, 0);
    shoulder.add(elbow);
    torso.add(shoulder);
    joints.arms[side] = { shoulder, elbow };
  }
  root.userData.joints = joints;
  root.userData.k = k;
  joinParts(root, `${JSON.stringify(look)}:${r2(k)}`);
  return root;
}

// The parts one joint carries in one material become one mesh, built once for every figure of the
// same look and size: a figure is a couple of dozen draws instead of twice as many. Small parts
// (eyes, badges) cast no shadow.
function joinParts(root, key) {
  let n = 0;
  root.traverse((joint) => {
    if (joint.isMesh) return;
    const byMaterial = new Map();
    for (const m of joint.children) if (m.isMesh) byMaterial.set(m.material, [...(byMaterial.get(m.material) ?? []), m]);
    const at = n++;
    for (const [mat, meshes] of byMaterial) {
      const big = meshes.some((m) => {
        m.geometry.computeBoundingSphere();
        return m.geometry.boundingSphere.radius * Math.max(m.scale.x, m.scale.y, m.scale.z) > 0.045 * root.userData.k;
      });
      const geo = geometry(`${key}:${at}:${mat.uuid}`, () => mergeGeometries(meshes.map((m) => {
        m.updateMatrix();
        // Rounded boxes come without an index: all parts go without, to merge.
        return (m.geometry.index ? m.geometry.toNonIndexed() : m.geometry.clone()).applyMatrix4(m.matrix);
      })));
      for (const m of meshes) joint.remove(m);
      const mesh = new THREE.Mesh(geo, mat);
      mesh.castShadow = big;
      joint.add(mesh);
    }
  });
}

// Puts a figure into a pose (pose.js numbers).
export function applyPose(figure, p) {
  const j = figure.userData.joints;
  const k = figure.userData.k;
  j.fall.rotation.set(p.fall, 0, 0);
  // A figure on its back lies on the back of its body, not through the floor.
  j.fall.position.set(0, p.floor * 0.13 * k, p.back * k);
  j.mid.rotation.set(-p.pitch, 0, p.roll);
  j.body.position.set(0, -j.mid.position.y + p.lift * k, 0);
  j.torso.rotation.set(-p.lean, p.twist, 0);
  j.neck.rotation.x = -p.head;
  for (const side of ['l', 'r']) {
    const sign = side === 'r' ? 1 : -1;
    const a = p.arms[side];
    j.arms[side].shoulder.rotation.set(a.raise, 0, sign * a.side);
    j.arms[side].elbow.rotation.set(a.elbow, 0, 0);
    const l = p.legs[side];
    j.legs[side].hip.rotation.set(l.raise, 0, sign * l.side);
    j.legs[side].knee.rotation.set(-l.knee, 0, 0);
  }
}

const LIMBS = { 'arm.r': ['arms', 'r'], 'arm.l': ['arms', 'l'], 'leg.r': ['legs', 'r'], 'leg.l': ['legs', 'l'] };
const tmp = { target: new THREE.Vector3(), end: new THREE.Vector3(), q: new THREE.Quaternion() };

// Turns a limb so its hand or foot lies on `world` (a point in world space), bending the elbow
// forward or the knee backward: the blow lands where the game's hit box is.
export function reach(figure, limbName, world) {
  const [group, side] = LIMBS[limbName] ?? [];
  if (!group) return;
  const j = figure.userData.joints[group][side];
  const upper = group === 'arms' ? j.shoulder : j.hip;
  const lower = group === 'arms' ? j.elbow : j.knee;
  const k = figure.userData.k;
  const a = (group === 'arms' ? BONES.upperArm : BONES.thigh) * k;
  const b = (group === 'arms' ? BONES.forearm : BONES.shin) * k;
  upper.parent.updateWorldMatrix(true, false);
  const target = upper.parent.worldToLocal(tmp.target.copy(world)).sub(upper.position);
  const bend = bendFor(target.length(), a, b);
  const dir = group === 'arms' ? 1 : -1;
  lower.rotation.set(dir * bend, 0, 0);
  // Where the end lies with that bend and the limb hanging straight down, turned onto the target.
  tmp.end.set(0, -a - b * Math.cos(bend), -dir * b * Math.sin(bend)).normalize();
  upper.quaternion.setFromUnitVectors(tmp.end, target.normalize());
}

// How far (world metres) the body must move along the ground toward `world` for the limb to
// reach it, 0 when it already does.
export function shortfall(figure, limbName, world) {
  const [group, side] = LIMBS[limbName] ?? [];
  if (!group) return 0;
  const upper = figure.userData.joints[group][side][group === 'arms' ? 'shoulder' : 'hip'];
  const k = figure.userData.k * figure.getWorldScale(tmp.end).y;
  const limb = (group === 'arms' ? BONES.upperArm + BONES.forearm : BONES.thigh + BONES.shin) * k;
  const v = tmp.target.copy(world).sub(upper.getWorldPosition(tmp.end));
  const along = Math.hypot(v.x, v.z);
  if (v.length() <= limb) return 0;
  // The move s along the ground with |v − s·ĥ| = limb; a point too high or low to reach takes the
  // whole ground distance.
  const d = along * along - v.lengthSq() + limb * limb;
  return d >= 0 ? along - Math.sqrt(d) : along;
}

// Most a lunge moves the body and leans the torso, in the figure's metres and radians: far enough
// for a thug's blow swept out past arm's length, not so far the figure seems to leave its place.
const LUNGE = { shift: 1.2, lean: 0.45, leanFull: 0.5 };
const ground = new THREE.Vector3();
const axis = new THREE.Vector3();
const lean = new THREE.Quaternion();
const UP = new THREE.Vector3(0, 1, 0);

// A point beyond the limb's reach: the body (drawn only) leans its torso and shifts toward the
// point by the shortfall so the limb can meet it. The shortfall grows and shrinks with the curve's
// point, so the lunge eases in and out with the blow.
export function lunge(figure, limbName, world) {
  let need = shortfall(figure, limbName, world);
  if (need <= 0) return;
  const j = figure.userData.joints;
  const k = figure.userData.k;
  const [group, side] = LIMBS[limbName];
  const upper = j[group][side][group === 'arms' ? 'shoulder' : 'hip'];
  // The ground direction toward the point, in the hips' frame for the lean.
  upper.getWorldPosition(ground);
  ground.subVectors(world, ground).setY(0).normalize();
  axis.copy(ground).applyQuaternion(j.hips.getWorldQuaternion(tmp.q).invert());
  axis.crossVectors(UP, axis).normalize();
  j.torso.quaternion.premultiply(lean.setFromAxisAngle(axis, LUNGE.lean * Math.min(1, need / (LUNGE.leanFull * k))));
  j.torso.updateMatrixWorld(true);
  need = shortfall(figure, limbName, world);
  if (need <= 0) return;
  // The rest as a shift of the body along the ground, capped, in the frame the body sits in.
  const from = j.mid.worldToLocal(tmp.target.copy(world));
  const to = j.mid.worldToLocal(tmp.end.copy(world).addScaledVector(ground, need));
  const shift = to.sub(from);
  if (shift.length() > LUNGE.shift * k) shift.setLength(LUNGE.shift * k);
  j.body.position.add(shift);
  j.body.updateMatrixWorld(true);
}

// Where a limb's hand or foot is now, in world space.
export function limbEnd(figure, limbName, out = new THREE.Vector3()) {
  const [group, side] = LIMBS[limbName];
  const j = figure.userData.joints[group][side];
  const k = figure.userData.k;
  const lower = group === 'arms' ? j.elbow : j.knee;
  lower.updateWorldMatrix(true, false);
  return lower.localToWorld(out.set(0, -(group === 'arms' ? BONES.forearm : BONES.shin) * k, 0));
}
