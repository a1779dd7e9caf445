// The other run of a replay's fork, drawn as ghosts in the same view: translucent copies, in the
// fork's colour, of the fork's objects that stand apart from the replay's object of the same
// path (and of those only the fork has). A ghost is built the first time it stands apart; one
// that stands where its object stands is not drawn.
import * as THREE from 'three';
import { setPosition, setRotation } from './convert.js';
import { buildShapes, disposeTree } from './shapes.js';
import { buildFigure, applyPose, ROLES } from './figure.js';
import { neutralPose } from './pose.js';
import { isCharacter } from './characters.js';
import { FORK_COLOUR } from '../ui/markers.js';
import { activeInHierarchy } from '../net/protocol.js';

// Closer than this (metres) to its object, a ghost is not drawn.
const APART = 0.05;

export class Ghosts {
  constructor(view) {
    this.view = view;
    this.group = new THREE.Group();
    this.group.name = 'fork ghosts';
    view.scene.add(this.group);
    this.built = new Map();  // the fork's id -> three.js group
    this.material = new THREE.MeshBasicMaterial({ color: FORK_COLOUR, transparent: true, opacity: 0.45, depthWrite: false });
    this.pairs = new Map();  // the fork's id -> the replay's id of the same path (the k-th of that path)
    this.paired = '';
    this.shown = 0;
  }

  // Ghosts the model no longer has go (a cleared fork, a snapshot that named them anew).
  apply(model) {
    for (const [id, g] of this.built) {
      if (model.ghosts.get(id)?.obj === g.userData.obj) continue;
      this.group.remove(g);
      g.traverse((o) => { if (o.material === this.material) o.material = null; });
      disposeTree(g);
      this.built.delete(id);
    }
  }

  // Objects of one path pair up in the order each run lists them; a ghost whose path the replay
  // does not have (its object moved to another parent since it was told of) pairs by name.
  pair(model) {
    const key = `${model.epoch}/${model.objects.size}/${model.ghosts.size}`;
    if (key === this.paired) return;
    this.paired = key;
    const byPath = new Map();
    const byName = new Map();
    const add = (map, key, id) => { if (!map.has(key)) map.set(key, []); map.get(key).push(id); };
    for (const o of model.objects.values()) {
      add(byPath, o.path, o.id);
      add(byName, o.name, o.id);
    }
    const taken = new Map();
    this.pairs = new Map();
    for (const g of model.ghosts.values()) {
      const [map, key] = byPath.has(g.path) ? [byPath, g.path] : [byName, g.path.split('/').pop()];
      const k = taken.get(key) ?? 0;
      taken.set(key, k + 1);
      const id = map.get(key)?.[k];
      if (id) this.pairs.set(g.id, id);
    }
  }

  // Each drawn frame, after the view has placed the replay's objects.
  frame(model) {
    this.pair(model);
    const mine = new THREE.Vector3();
    const theirs = new THREE.Vector3();
    let shown = 0;
    for (const ghost of model.ghosts.values()) {
      // (The object's active flag as told may be long out of date: a ghost with a pose shows.)
      if (!ghost.pos) {
        const built = this.built.get(ghost.id);
        if (built) built.visible = false;
        continue;
      }
      setPosition(theirs, ghost.pos);
      const id = this.pairs.get(ghost.id);
      const node = this.view.nodes.get(id);
      const apart = !node || !activeInHierarchy(model, id) || node.group.getWorldPosition(mine).distanceTo(theirs) > APART;
      let g = this.built.get(ghost.id);
      if (!g && apart) g = this.build(ghost);
      if (!g) continue;
      g.visible = apart;
      g.position.copy(theirs);
      setRotation(g.quaternion, ghost.rot);
      if (apart) shown += 1;
      g.userData.apart = apart;
    }
    this.shown = shown;
  }

  build(ghost) {
    const obj = ghost.obj;
    let shape = null;
    if (isCharacter(obj)) {
      const capsule = (obj.colliders ?? []).find((c) => c.shape === 'capsule');
      shape = buildFigure(capsule?.height ?? 1.8, capsule?.center?.[1] ?? 0, ROLES.gangster);
      applyPose(shape, neutralPose());
    } else if (obj.render && obj.render.kind === 'mesh') {  // a character's skinned bodies are its figure
      shape = buildShapes(obj, obj.scale ?? [1, 1, 1]);
    }
    if (!shape) return null;
    const g = new THREE.Group();
    g.name = `ghost ${ghost.path}`;
    g.userData.obj = obj;
    g.userData.path = ghost.path;
    shape.traverse((o) => {
      if (!o.isMesh) return;
      o.material?.dispose?.();
      o.material = this.material;
      o.castShadow = false;
      o.receiveShadow = false;
    });
    g.add(shape);
    this.group.add(g);
    this.built.set(ghost.id, g);
    return g;
  }
}
