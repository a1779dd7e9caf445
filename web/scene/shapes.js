// Meshes for an object's renderer, shaped by its colliders (or its mesh's name) and coloured by
// its materials.
import * as THREE from 'three';
import { textureFor, metresPerRepeat } from './textures.js';
import { setPosition } from './convert.js';

const PRIMITIVES = {
  cube: () => boxGeometry([1, 1, 1]), sphere: () => new THREE.SphereGeometry(0.5, 20, 14),
  capsule: () => new THREE.CapsuleGeometry(0.5, 1, 6, 14), cylinder: () => new THREE.CylinderGeometry(0.5, 0.5, 2, 18),
  plane: () => new THREE.PlaneGeometry(10, 10).rotateX(-Math.PI / 2), quad: () => new THREE.PlaneGeometry(1, 1),
  tree_crown: () => new THREE.IcosahedronGeometry(0.5, 1),
};

const GROUND_HEIGHT = 1.2;  // metres
const FLOOR_SPAN = 4;       // metres: a slab at least this wide both ways is ground, not a thing on it

function boxGeometry(size) {
  return new THREE.BoxGeometry(Math.max(size[0], 0.01), Math.max(size[1], 0.01), Math.max(size[2], 0.01));
}

// Texture coordinates in metres of the world, so a pattern keeps its size on any face of a box.
function worldUvs(geo, dims, metres) {
  const [w, h, d] = dims;
  const spans = [[d, h], [d, h], [w, d], [w, d], [w, h], [w, h]];
  const uv = geo.attributes.uv;
  if (!uv || uv.count !== 24) return;
  for (let i = 0; i < 24; i++) {
    const [su, sv] = spans[Math.floor(i / 4)];
    uv.setXY(i, (uv.getX(i) * su) / metres, (uv.getY(i) * sv) / metres);
  }
}

export function colliderGeometry(c) {
  switch (c.shape) {
    case 'sphere': return new THREE.SphereGeometry(c.radius ?? 0.5, 20, 14);
    case 'capsule': {
      const r = c.radius ?? 0.5;
      const geo = new THREE.CapsuleGeometry(r, Math.max(0, (c.height ?? 2) - 2 * r), 6, 14);
      if (c.dir === 0) geo.rotateZ(Math.PI / 2);
      if (c.dir === 2) geo.rotateX(Math.PI / 2);
      return geo;
    }
    case 'plane': return new THREE.PlaneGeometry(10, 10).rotateX(-Math.PI / 2);
    default: return boxGeometry(c.size ?? [1, 1, 1]);
  }
}

function makeMaterial(mat, dims) {
  const c = mat?.color ?? [0.7, 0.7, 0.7, 1];
  // Diffuse lighting: the look of these rough surfaces at a fraction of a physical shader's cost.
  const m = new THREE.MeshLambertMaterial();
  m.color.setRGB(c[0], c[1], c[2], THREE.SRGBColorSpace);
  if (c[3] < 1) { m.transparent = true; m.opacity = c[3]; m.depthWrite = c[3] > 0.5; }
  const map = mat ? textureFor(mat) : null;
  if (map) {
    // Patterns are copied for their own repeat; server images load once and are shared.
    m.map = mat.img ? map : map.clone();
    m.map.userData.owned = !mat.img;
    const tile = mat.tile ?? [1, 1];
    const off = mat.off ?? [0, 0];
    m.map.repeat.set(tile[0], tile[1]);
    m.map.offset.set(off[0], off[1]);
    m.userData.worldUvs = !mat.img && dims ? metresPerRepeat(mat) : 0;
  }
  return m;
}

// The meshes an object's renderer draws; `worldScale` is its size in the world.
export function buildShapes(obj, worldScale) {
  const group = new THREE.Group();
  const r = obj.render ?? { enabled: true, mats: [{ name: 'greybox', color: [0.55, 0.56, 0.58, 1], tex: null }] };
  const solid = (obj.colliders ?? []).filter((c) => !c.trigger);
  const colliders = solid.length || !obj.render ? solid : obj.colliders ?? [];
  const parts = colliders.length
    ? colliders.map((c) => ({ geo: colliderGeometry(c), center: c.center ?? [0, 0, 0], size: c.size }))
    : [{ geo: (PRIMITIVES[String(r.mesh ?? 'cube').toLowerCase()] ?? PRIMITIVES.cube)(), center: [0, 0, 0], size: [1, 1, 1] }];
  for (const part of parts) {
    const dims = part.size ? part.size.map((s, i) => Math.abs(s * worldScale[i])) : null;
    const material = makeMaterial(r.mats?.[0], dims);
    if (material.userData.worldUvs && dims) worldUvs(part.geo, dims, material.userData.worldUvs);
    const mesh = new THREE.Mesh(part.geo, material);
    setPosition(mesh.position, part.center);
    // Shadows fall on what people and cars stand on; walls and roofs take none, which spares
    // most of the screen a shadow lookup. Floors and roads cast none: nothing lies below them.
    part.geo.computeBoundingBox();
    const [w, h, d] = part.geo.boundingBox.getSize(new THREE.Vector3()).toArray().map((v, i) => v * Math.abs(worldScale[i]));
    const plane = part.geo.type === 'PlaneGeometry';
    mesh.receiveShadow = h <= GROUND_HEIGHT || plane;
    mesh.castShadow = !(plane || (h <= GROUND_HEIGHT && Math.min(w, d) >= FLOOR_SPAN));
    group.add(mesh);
  }
  group.visible = r.enabled !== false;
  return group;
}

export function disposeTree(node) {
  node.traverse((o) => {
    o.geometry?.dispose();
    const mats = Array.isArray(o.material) ? o.material : o.material ? [o.material] : [];
    for (const m of mats) { if (m.map?.userData.owned) m.map.dispose(); m.dispose(); }
  });
}
