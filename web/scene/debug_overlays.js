// The debug overlays over the 3D view, each on its own: colliders and trigger volumes coloured by
// layer, the navigation mesh, each agent's path and target, labels over the characters, the
// direction arrow's target, the game camera's frustum (seen from the free camera), and the
// outline of the inspected object. The server sends what they need only while they are on.
import * as THREE from 'three';
import { colliderGeometry } from './shapes.js';
import { setPosition, setLiftedPosition } from './convert.js';
import { layerColour, fieldsById, labelText, navmeshPositions, WATCHED_FIELDS, ARROW_FIELD } from './overlay_data.js';

export const OVERLAYS = ['colliders', 'navmesh', 'paths', 'labels', 'arrow'];

// Overlay objects are marked so that picking sees only the game's shapes.
function mark(o) {
  o.traverse((x) => { x.userData.overlay = true; });
  return o;
}

function drawnOnTop(material) {
  material.depthTest = false;
  material.transparent = true;
  return material;
}

export class Overlays {
  constructor(view, labelsRoot, send) {
    this.view = view;
    this.labelsRoot = labelsRoot;
    this.send = send;
    this.on = Object.fromEntries(OVERLAYS.map((n) => [n, false]));
    this.fields = new Map();
    this.root = mark(new THREE.Group());
    view.scene.add(this.root);
    this.navmesh = null;
    this.paths = mark(new THREE.Group());
    this.arrows = mark(new THREE.Group());
    this.root.add(this.paths, this.arrows);
    this.outline = null;
    this.selected = 0;
    this.frustum = null;
    this.labels = new Map();
    this.stats = { navmeshTriangles: 0, paths: 0, colliders: 0 };
  }

  set(name, on) {
    this.on[name] = on;
    if (name === 'colliders') this.drawColliders();
    if (name === 'navmesh' && !on) this.dropNavmesh();
    if (name === 'paths' && !on) clearGroup(this.paths);
    if (name === 'arrow' && !on) clearGroup(this.arrows);
    if (name === 'labels' && !on) this.dropLabels();
    this.ask();
  }

  // Tells the server what the overlays need now (also after a reconnect).
  ask() {
    const fields = this.on.labels || this.on.arrow ? WATCHED_FIELDS : [];
    this.send({ t: 'debug', navmesh: this.on.navmesh, paths: this.on.paths, fields });
  }

  apply(model, ch) {
    this.model = model;
    if (ch.reset) {
      this.dropLabels();
      this.drawColliders();
      this.select(this.selected);
      return;
    }
    if (!this.on.colliders) return;
    for (const id of [...ch.respawned, ...ch.dirty]) this.colliderOverlay(this.view.nodes.get(id));
  }

  // The inspected object, outlined (0: none).
  select(id) {
    this.selected = id;
    if (this.outline) { this.root.remove(this.outline); this.outline.geometry.dispose(); this.outline = null; }
    const node = this.view.nodes.get(id);
    if (!node) return;
    this.outline = mark(new THREE.BoxHelper(node.group, 0xffe000));
    drawnOnTop(this.outline.material);
    this.outline.renderOrder = 10;
    this.root.add(this.outline);
  }

  drawColliders() {
    let count = 0;
    for (const node of this.view.nodes.values()) {
      if (node.colliderOverlay) { node.group.remove(node.colliderOverlay); disposeAll(node.colliderOverlay); node.colliderOverlay = null; }
      if (this.on.colliders) count += this.colliderOverlay(node);
    }
    this.stats.colliders = count;
  }

  // Solid colliders as see-through shapes, triggers as wireframes, in their layer's colour.
  colliderOverlay(node) {
    if (!node || node.colliderOverlay || !node.obj.colliders?.length) return 0;
    const group = new THREE.Group();
    const colour = layerColour(node.obj.layer);
    for (const c of node.obj.colliders) {
      const geo = colliderGeometry(c);
      let shape;
      if (c.trigger) {
        shape = new THREE.LineSegments(new THREE.WireframeGeometry(geo), drawnOnTop(new THREE.LineBasicMaterial({ color: colour, opacity: 0.9 })));
        geo.dispose();
      } else {
        // A faint fill, so that a floor does not hide what stands on it, and its edges.
        shape = new THREE.Mesh(geo, new THREE.MeshBasicMaterial({ color: colour, transparent: true, opacity: 0.15, depthWrite: false }));
        shape.add(new THREE.LineSegments(new THREE.EdgesGeometry(geo), new THREE.LineBasicMaterial({ color: colour })));
      }
      setPosition(shape.position, c.center ?? [0, 0, 0]);
      shape.renderOrder = 5;
      shape.userData.collider = c.trigger ? 'trigger' : 'solid';
      group.add(shape);
    }
    node.colliderOverlay = mark(group);
    node.group.add(group);
    return node.obj.colliders.length;
  }

  // A server `navmesh` message.
  showNavmesh(msg) {
    this.dropNavmesh();
    if (!this.on.navmesh) return;
    const geo = new THREE.BufferGeometry();
    geo.setAttribute('position', new THREE.BufferAttribute(navmeshPositions(msg.verts ?? []), 3));
    geo.setIndex(msg.tris ?? []);
    const fill = new THREE.Mesh(geo, new THREE.MeshBasicMaterial({ color: 0x2f9cff, transparent: true, opacity: 0.35, side: THREE.DoubleSide, depthWrite: false }));
    const edges = new THREE.LineSegments(new THREE.WireframeGeometry(geo), new THREE.LineBasicMaterial({ color: 0x9fd4ff, transparent: true, opacity: 0.6 }));
    this.navmesh = mark(new THREE.Group());
    this.navmesh.add(fill, edges);
    this.navmesh.renderOrder = 4;
    this.root.add(this.navmesh);
    this.stats.navmeshTriangles = (msg.tris ?? []).length / 3;
  }

  dropNavmesh() {
    if (!this.navmesh) return;
    this.root.remove(this.navmesh);
    disposeAll(this.navmesh);
    this.navmesh = null;
    this.stats.navmeshTriangles = 0;
  }

  // A server `debug` message: paths now, fields for the labels and the arrow each frame.
  showDebug(msg) {
    this.fields = fieldsById(msg);
    if (!this.on.paths || !msg.paths) return;
    clearGroup(this.paths);
    for (const p of msg.paths) {
      const line = new THREE.Line(new THREE.BufferGeometry(), drawnOnTop(new THREE.LineBasicMaterial({ color: 0xff8a00 })));
      line.geometry.setFromPoints(p.path.map((q) => setLiftedPosition(new THREE.Vector3(), q, 0.1)));
      line.userData.id = p.id;
      const target = new THREE.Mesh(new THREE.TorusGeometry(0.35, 0.06, 6, 20).rotateX(Math.PI / 2),
        drawnOnTop(new THREE.MeshBasicMaterial({ color: 0xff3d00 })));
      setLiftedPosition(target.position, p.target, 0.1);
      this.paths.add(line, target);
    }
    this.paths.renderOrder = 6;
    this.stats.paths = msg.paths.length;
  }

  dropLabels() {
    for (const label of this.labels.values()) label.remove();
    this.labels.clear();
  }

  // Once a frame, after the view has posed everything: labels, the arrow's line, the outline, the frustum.
  frame(model) {
    if (this.outline) this.outline.update();
    const cam = this.view.eye ?? this.view.camera;
    if (this.on.labels) this.placeLabels(model, cam);
    if (this.on.arrow) this.drawArrows();
    this.drawFrustum();
  }

  placeLabels(model, cam) {
    const seen = new Set();
    const at = new THREE.Vector3();
    const w = window.innerWidth;
    const h = window.innerHeight;
    for (const [id, node] of this.view.nodes) {
      if (!node.character) continue;
      seen.add(id);
      let label = this.labels.get(id);
      if (!label) {
        label = document.createElement('div');
        label.className = 'debug-label';
        label.dataset.path = node.obj.path;
        this.labelsRoot.append(label);
        this.labels.set(id, label);
      }
      node.group.getWorldPosition(at);
      at.y += 2.2 * (node.character.figure.scale.y || 1);
      at.project(cam);
      const visible = visibleInWorld(node.group) && at.z < 1 && Math.abs(at.x) <= 1 && Math.abs(at.y) <= 1;
      label.hidden = !visible;
      if (!visible) continue;
      label.textContent = labelText(model.objects.get(id), this.fields.get(id));
      label.style.transform = `translate(${((at.x + 1) / 2) * w}px, ${((1 - at.y) / 2) * h}px) translate(-50%, -100%)`;
    }
    for (const [id, label] of this.labels) if (!seen.has(id)) { label.remove(); this.labels.delete(id); }
  }

  // From each direction arrow to what it points at.
  drawArrows() {
    clearGroup(this.arrows);
    const from = new THREE.Vector3();
    const to = new THREE.Vector3();
    for (const [id, values] of this.fields) {
      const target = values[ARROW_FIELD];
      const arrow = this.view.nodes.get(id)?.group;
      const goal = target && this.view.nodes.get(target.id)?.group;
      if (!arrow || !goal || !visibleInWorld(arrow)) continue;
      arrow.getWorldPosition(from);
      goal.getWorldPosition(to);
      const line = new THREE.Line(new THREE.BufferGeometry().setFromPoints([from, to]), drawnOnTop(new THREE.LineDashedMaterial({ color: 0x40ff70, dashSize: 0.5, gapSize: 0.25 })));
      line.computeLineDistances();
      const ring = new THREE.Mesh(new THREE.TorusGeometry(0.6, 0.08, 6, 24).rotateX(Math.PI / 2), drawnOnTop(new THREE.MeshBasicMaterial({ color: 0x40ff70 })));
      ring.position.copy(to).y += 0.05;
      ring.userData.target = target.path;
      this.arrows.add(line, ring);
    }
    this.arrows.renderOrder = 7;
  }

  // The game camera's frustum, only while another camera shows the scene.
  drawFrustum() {
    const wanted = !!this.view.eye;
    if (!wanted) {
      if (this.frustum) { this.root.remove(this.frustum.helper); this.frustum.helper.dispose(); this.frustum = null; }
      return;
    }
    const game = this.view.camera;
    if (!this.frustum) {
      const cam = new THREE.PerspectiveCamera();
      const helper = mark(new THREE.CameraHelper(cam));
      this.root.add(helper);
      this.frustum = { cam, helper };
    }
    const { cam, helper } = this.frustum;
    cam.position.copy(game.position);
    cam.quaternion.copy(game.quaternion);
    // Drawn to a sensible depth: the game's far plane is a kilometre away.
    Object.assign(cam, { fov: game.fov, aspect: game.aspect, near: game.near, far: Math.min(game.far, 30) });
    cam.updateProjectionMatrix();
    cam.updateMatrixWorld();
    helper.update();
  }

  // The object under a point of the screen among the drawn shapes; 0 when none.
  pick(clientX, clientY) {
    const cam = this.view.eye ?? this.view.camera;
    const ray = new THREE.Raycaster();
    ray.setFromCamera(new THREE.Vector2((clientX / window.innerWidth) * 2 - 1, 1 - (clientY / window.innerHeight) * 2), cam);
    for (const hit of ray.intersectObject(this.view.world, true)) {
      if (hit.object.userData.overlay || !visibleInWorld(hit.object)) continue;
      for (let o = hit.object; o; o = o.parent) if (o.userData.id) return o.userData.id;
    }
    return 0;
  }
}

function visibleInWorld(o) {
  for (let x = o; x; x = x.parent) if (!x.visible) return false;
  return true;
}

function clearGroup(group) {
  disposeAll(group);
  group.clear();
}

function disposeAll(node) {
  node.traverse((o) => {
    o.geometry?.dispose();
    o.material?.dispose?.();
  });
}
