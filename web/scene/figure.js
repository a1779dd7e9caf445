// Characters as articulated greybox figures: pelvis, torso, head, two-part arms and legs, posed
// each frame from the animator's state (see pose.js).
import * as THREE from 'three';

// Limb parts a character template carries; any of them makes an animated object a figure.
export const LIMB_PARTS = ['RightHand', 'LeftHand', 'RightUpperHand', 'LeftUpperHand', 'RightLeg', 'LeftLeg',
                           'RightUpperLeg', 'LeftUpperLeg', 'HeadVolume', 'BodyVolume'];
// Animated objects that are no people.
const PROPS = new Set(['city_wreck_fire', 'jail_door']);

export function isCharacter(obj) {
  return !!obj.anim && !PROPS.has(obj.anim.ctrl);
}

// Half the shoulder width from where the hand parts sit, within a person's build.
export function shoulderHalfWidth(limbs) {
  const hands = limbs.filter((l) => /Hand$/.test(l.name)).map((l) => Math.abs(l.pos[0]));
  return hands.length ? Math.min(0.3, Math.max(0.2, Math.max(...hands))) : 0.26;
}

function part(geo, mat, y) {
  const mesh = new THREE.Mesh(geo, mat);
  mesh.position.y = y;
  mesh.castShadow = true;
  mesh.receiveShadow = true;
  return mesh;
}

// A figure of height `h` whose middle sits at the object's origin plus `centreY`; `colours` are
// [clothes, skin, trousers, shoes]; `shoulder` half the shoulder width at 1.8 m.
export function buildFigure(h, centreY, colours, shoulder = 0.26) {
  const k = h / 1.8;
  const mats = colours.map((c) => new THREE.MeshStandardMaterial({ color: c, roughness: 0.8 }));
  const [cloth, skin, legs, shoes] = mats;
  const root = new THREE.Group();
  root.position.y = centreY - h / 2;
  const fall = new THREE.Group();             // tips over the feet
  const mid = new THREE.Group();              // tips about the middle
  mid.position.y = h / 2;
  const body = new THREE.Group();
  body.position.y = -h / 2;
  root.add(fall); fall.add(mid); mid.add(body);

  const hipY = 0.9 * k;
  const hips = new THREE.Group();
  hips.position.y = hipY;
  body.add(hips);
  hips.add(part(new THREE.BoxGeometry(0.34 * k, 0.16 * k, 0.2 * k), legs, 0));

  const joints = { body, hips, mid, fall, arms: {}, legs: {} };
  for (const [side, x] of [['l', -0.1], ['r', 0.1]]) {
    const hip = new THREE.Group();
    hip.position.set(x * k, -0.05 * k, 0);
    const knee = new THREE.Group();
    knee.position.y = -0.42 * k;
    hip.add(part(new THREE.CapsuleGeometry(0.075 * k, 0.3 * k, 4, 8), legs, -0.21 * k));
    knee.add(part(new THREE.CapsuleGeometry(0.065 * k, 0.3 * k, 4, 8), legs, -0.2 * k));
    knee.add(part(new THREE.BoxGeometry(0.12 * k, 0.07 * k, 0.24 * k), shoes, -0.4 * k).translateZ(-0.05 * k));
    hip.add(knee);
    hips.add(hip);
    joints.legs[side] = { hip, knee };
  }

  const torso = new THREE.Group();
  hips.add(torso);
  torso.add(part(new THREE.BoxGeometry((shoulder * 2 - 0.12) * k, 0.55 * k, 0.24 * k), cloth, 0.33 * k));
  const neck = new THREE.Group();
  neck.position.y = 0.62 * k;
  neck.add(part(new THREE.SphereGeometry(0.12 * k, 16, 12), skin, 0.12 * k));
  // A nose shows which way the head faces.
  neck.add(part(new THREE.BoxGeometry(0.04 * k, 0.05 * k, 0.06 * k), skin, 0.12 * k).translateZ(-0.12 * k));
  torso.add(neck);
  joints.torso = torso;
  joints.neck = neck;
  for (const [side, x] of [['l', -shoulder], ['r', shoulder]]) {
    const joint = new THREE.Group();
    joint.position.set(x * k, 0.56 * k, 0);
    const elbow = new THREE.Group();
    elbow.position.y = -0.3 * k;
    joint.add(part(new THREE.CapsuleGeometry(0.06 * k, 0.2 * k, 4, 8), cloth, -0.15 * k));
    elbow.add(part(new THREE.CapsuleGeometry(0.05 * k, 0.2 * k, 4, 8), skin, -0.14 * k));
    elbow.add(part(new THREE.SphereGeometry(0.07 * k, 10, 8), skin, -0.3 * k));
    joint.add(elbow);
    torso.add(joint);
    joints.arms[side] = { shoulder: joint, elbow };
  }
  root.userData.joints = joints;
  root.userData.k = k;
  return root;
}

// Puts a figure into a pose (pose.js numbers).
export function applyPose(figure, p) {
  const j = figure.userData.joints;
  const k = figure.userData.k;
  j.fall.rotation.x = -p.fall;
  j.mid.rotation.set(-p.pitch, 0, p.roll);
  j.body.position.y = -figure.userData.joints.mid.position.y + p.lift * k;
  j.torso.rotation.set(-p.lean, p.twist, 0);
  j.neck.rotation.x = -p.head;
  for (const side of ['l', 'r']) {
    const sign = side === 'r' ? 1 : -1;
    const a = p.arms[side];
    j.arms[side].shoulder.rotation.set(a.raise, 0, sign * a.side);
    j.arms[side].elbow.rotation.x = a.elbow;
    const l = p.legs[side];
    j.legs[side].hip.rotation.set(l.raise, 0, sign * l.side);
    j.legs[side].knee.rotation.x = -l.knee;
  }
}
