// Static scenery drawn merged: the meshes of objects content marks as static, baked into one
// mesh per material and per cell of the ground, so a level of hundreds of walls, floors and
// props costs a few draw calls while what lies outside the view is still culled cell by cell.
// An object that changes after all (moved, hidden, recoloured, removed) leaves its batch and is
// drawn on its own again.
import * as THREE from 'three';
import { mergeGeometries } from 'three/addons/utils/BufferGeometryUtils.js';

const CELL = 40;  // metres

// Parts of plain scenery: nothing of its own moves it.
const SCENERY = new Set(['Collider', 'MeshRenderer', 'MeshFilter']);

// Whether an object stands still unless something above it moves: content says so, or it is plain
// scenery. (An object above that moves or hides releases what is batched below it.)
export function standsStill(obj) {
  return !!obj.static || obj.types.every((t) => SCENERY.has(t));
}

export class StaticBatches {
  constructor(parent) {
    this.parent = parent;
    this.batches = new Map();  // key -> { mesh, members: [mesh] }
    this.home = new Map();     // node -> keys of the batches holding its meshes
  }

  // Merges the drawn meshes of the nodes given (shown ones only: hidden scenery stays apart).
  build(nodes) {
    this.parent.updateMatrixWorld(true);
    const groups = new Map();
    for (const node of nodes) {
      if (!node.shapes || !shownInWorld(node.group)) continue;
      for (const mesh of node.shapes.children) {
        if (!mesh.isMesh || mesh.material.transparent) continue;
        const at = new THREE.Vector3().setFromMatrixPosition(mesh.matrixWorld);
        const key = `${materialKey(mesh)}|${Math.floor(at.x / CELL)},${Math.floor(at.z / CELL)}`;
        if (!groups.has(key)) groups.set(key, []);
        groups.get(key).push({ node, mesh });
      }
    }
    for (const [key, parts] of groups) {
      if (parts.length < 2) continue;
      const geos = parts.map(({ mesh }) => mesh.geometry.clone().applyMatrix4(mesh.matrixWorld));
      const merged = mergeGeometries(geos.map(plain));
      for (const g of geos) g.dispose();
      if (!merged) continue;
      const first = parts[0].mesh;
      const mesh = new THREE.Mesh(merged, first.material.clone());  // its map stays the members'
      mesh.castShadow = first.castShadow;
      mesh.receiveShadow = first.receiveShadow;
      mesh.name = 'static batch';
      mesh.userData.batch = true;
      merged.computeBoundingSphere();
      this.parent.add(mesh);
      this.batches.set(key, { mesh, members: parts });
      for (const { node, mesh: m } of parts) {
        m.visible = false;  // kept for picking and for leaving the batch
        if (!this.home.has(node)) this.home.set(node, new Set());
        this.home.get(node).add(key);
      }
    }
  }

  // The node, and any batched node below it, is drawn on its own again; the batches they were in
  // are merged anew without them.
  release(node) {
    for (const other of [...this.home.keys()]) if (other !== node && below(other.group, node.group)) this.leave(other);
    this.leave(node);
  }

  leave(node) {
    const keys = this.home.get(node);
    if (!keys) return;
    this.home.delete(node);
    for (const key of keys) {
      const batch = this.batches.get(key);
      if (!batch) continue;
      this.batches.delete(key);
      this.drop(batch.mesh);
      const rest = [];
      for (const part of batch.members) {
        part.mesh.visible = true;
        if (part.node !== node) rest.push(part.node);
      }
      for (const other of rest) this.home.get(other)?.delete(key);
      this.build(new Set(rest));
    }
  }

  clear() {
    for (const { mesh } of this.batches.values()) this.drop(mesh);
    this.batches.clear();
    this.home.clear();
  }

  drop(mesh) {
    this.parent.remove(mesh);
    mesh.geometry.dispose();
    mesh.material.dispose();
  }

  get size() { return this.batches.size; }
}

function below(o, ancestor) {
  for (o = o.parent; o; o = o.parent) if (o === ancestor) return true;
  return false;
}

// Meshes with the same look, shadows included, share a batch.
function materialKey(mesh) {
  const m = mesh.material;
  const map = m.map ? `${m.map.source.uuid}:${m.map.repeat.x},${m.map.repeat.y},${m.map.offset.x},${m.map.offset.y}` : '';
  return `${m.type}:${m.color.getHexString()}:${map}:${mesh.castShadow}:${mesh.receiveShadow}`;
}

// The attributes every primitive has, so any two merge.
function plain(g) {
  for (const name of Object.keys(g.attributes)) if (!['position', 'normal', 'uv'].includes(name)) g.deleteAttribute(name);
  return g.index ? g : g.setIndex([...Array(g.attributes.position.count).keys()]);
}

// Whether a node and all its ancestors are shown.
export function shownInWorld(o) {
  for (; o; o = o.parent) if (!o.visible) return false;
  return true;
}
