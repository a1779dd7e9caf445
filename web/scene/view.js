// The 3D view: the game's objects as three.js nodes, seen through the game's active camera.
import * as THREE from 'three';
import { setPosition, setRotation, setScale } from './convert.js';
import { buildShapes, disposeTree } from './shapes.js';
import { isCharacter, makeCharacter, poseCharacter } from './characters.js';
import { Feedback } from './feedback.js';
import { Emitter, effectStyle, buildHealthBar, setHealth, buildArrow } from './effects.js';
import { themeFor } from './themes.js';
import { viewSize } from '../ui/view_size.js';

export class View {
  constructor(canvas) {
    this.renderer = new THREE.WebGLRenderer({ canvas, antialias: false, powerPreference: 'high-performance' });
    this.renderer.setPixelRatio(Math.min(window.devicePixelRatio, 1.5));
    this.renderer.shadowMap.enabled = true;
    this.renderer.shadowMap.type = THREE.PCFShadowMap;
    this.scene = new THREE.Scene();
    this.camera = new THREE.PerspectiveCamera(60, 16 / 9, 0.3, 1000);
    this.hemi = new THREE.HemisphereLight(0xdfefff, 0x4a4030, 1.2);
    this.sun = new THREE.DirectionalLight(0xffffff, 2.2);
    this.sun.castShadow = true;
    this.sun.shadow.mapSize.set(1024, 1024);
    Object.assign(this.sun.shadow.camera, { left: -30, right: 30, top: 30, bottom: -30, near: 1, far: 150 });
    this.sun.shadow.bias = -0.0005;
    this.scene.add(this.hemi, this.sun, this.sun.target);
    this.world = new THREE.Group();
    this.scene.add(this.world);
    this.nodes = new Map();
    this.eye = null;  // a camera of the page's own (the free camera) that shows instead of the game's
    this.sunOffset = new THREE.Vector3(18, 40, 12);
    this.feedback = new Feedback(this);
    this.resize();
  }

  resize() {
    const { w, h } = viewSize();
    this.renderer.setSize(w, h, false);
    this.renderer.domElement.style.height = `${h}px`;
    for (const cam of [this.camera, this.eye].filter(Boolean)) {
      cam.aspect = w / h;
      cam.updateProjectionMatrix();
    }
  }

  // Everything the model has, built again (after a snapshot).
  reset(model) {
    for (const node of this.nodes.values()) disposeTree(node.group);
    this.world.clear();
    this.nodes.clear();
    const theme = themeFor(model.scene);
    this.scene.background = theme.sky;
    this.scene.fog = theme.fog;
    this.hemi.intensity = theme.ambient;
    this.sun.intensity = theme.sun;
    this.sun.color.set(theme.sunColour);
    this.sunOffset = theme.sunOffset;
    for (const obj of model.objects.values()) this.add(model, obj);
    this.placeCamera(model.cam);
  }

  apply(model, ch) {
    if (ch.reset) return this.reset(model);
    for (const id of ch.removed) this.remove(id);
    for (const id of ch.respawned) this.rebuild(model, id);
    for (const id of ch.dirty) {
      const obj = model.objects.get(id);
      if (!obj) continue;
      const node = this.nodes.get(id);
      if (!node) this.add(model, obj);
      else if (!ch.respawned.has(id)) this.update(model, node, obj);
    }
    for (const id of ch.animated) {
      const c = this.nodes.get(id)?.character;
      if (c) c.clock = model.objects.get(id).anim.nt;
    }
    if (ch.camera) this.placeCamera(model.cam);
    this.feedback.apply(model, ch);
    return undefined;
  }

  add(model, obj) {
    const group = new THREE.Group();
    group.name = obj.path;
    group.userData.id = obj.id;
    const parent = this.nodes.get(obj.parent);
    (parent ? parent.group : this.world).add(group);
    const node = { group, obj, shapesKey: '', character: null, insideCharacter: !!(parent && (parent.character || parent.insideCharacter)) };
    this.nodes.set(obj.id, node);
    if (isCharacter(obj)) node.character = makeCharacter(model, obj);
    if (obj.particles) {
      node.emitter = new Emitter(effectStyle(obj.path), obj.particles);
      group.add(node.emitter.points);
    }
    if (obj.name === 'HealthBar' && !obj.ui) group.add((node.bar = buildHealthBar()));
    if (obj.name === 'Arrow' && obj.types?.includes('TargetPod')) group.add(buildArrow());
    if (node.character) group.add(node.character.group);
    this.update(model, node, obj);
  }

  update(model, node, obj) {
    node.obj = obj;
    const g = node.group;
    setPosition(g.position, obj.pos);
    setRotation(g.quaternion, obj.rot);
    setScale(g.scale, obj.scale);
    g.visible = obj.active !== false;
    // Skinned bodies are the characters' own: the figure stands for them.
    const drawn = (obj.render && !node.character && !(node.insideCharacter && /skin/i.test(obj.render.kind ?? '')))
      || this.bareSolid(node, obj);
    const key = drawn ? JSON.stringify(obj.render?.mats ?? null) + obj.render?.mesh : '';
    if (key !== node.shapesKey) {
      if (node.shapes) { g.remove(node.shapes); disposeTree(node.shapes); node.shapes = null; }
      if (drawn) g.add((node.shapes = buildShapes(obj, this.worldScale(model, obj))));
      node.shapesKey = key;
    }
    if (node.shapes) node.shapes.visible = obj.render?.enabled !== false;
    if (node.emitter && obj.particles) {
      if (obj.particles.playing && !node.emitter.fx.playing) node.emitter.restart();
      node.emitter.fx = { ...obj.particles };
    }
  }

  // Solid colliders with no renderer (floors, walls of greybox levels) are drawn plain grey.
  bareSolid(node, obj) {
    return !obj.render && !node.character && !node.insideCharacter && (obj.colliders ?? []).some((c) => !c.trigger);
  }

  worldScale(model, obj) {
    const s = [1, 1, 1];
    for (let o = obj; o; o = model.objects.get(o.parent)) for (let i = 0; i < 3; i++) s[i] *= o.scale?.[i] ?? 1;
    return s;
  }

  // An object that came again whole: built anew, its children's nodes moved over.
  rebuild(model, id) {
    const node = this.nodes.get(id);
    const obj = model.objects.get(id);
    if (!node || !obj) return;
    const kids = obj.children.map((c) => this.nodes.get(c)?.group).filter(Boolean);
    for (const g of kids) node.group.remove(g);
    this.remove(id);
    this.add(model, obj);
    const fresh = this.nodes.get(id).group;
    for (const g of kids) fresh.add(g);
  }

  remove(id) {
    const node = this.nodes.get(id);
    if (!node) return;
    node.group.parent?.remove(node.group);
    disposeTree(node.group);
    this.nodes.delete(id);
  }

  placeCamera(cam) {
    if (!cam) return;
    setPosition(this.camera.position, cam.pos);
    setRotation(this.camera.quaternion, cam.rot);
    this.camera.fov = cam.fov ?? 60;
    this.camera.near = cam.near ?? 0.3;
    this.camera.far = cam.far ?? 1000;
    this.camera.updateProjectionMatrix();
  }

  // One drawn frame: poses, effects, bars, the sun over the view, then the picture.
  frame(model, dt) {
    const step = dt * (model.timeScale || 0);
    for (const node of this.nodes.values()) {
      if (node.character) poseCharacter(model, node, dt);
      if (node.emitter && node.group.visible) node.emitter.tick(step);
      if (node.bar) {
        const fill = node.obj.children.map((c) => model.objects.get(c)).find((c) => c?.image);
        setHealth(node.bar, fill ? fill.image.fill : 1);
      }
    }
    const ahead = new THREE.Vector3(0, 0, -15).applyQuaternion(this.camera.quaternion).add(this.camera.position);
    this.sun.target.position.copy(ahead);
    this.sun.position.copy(ahead).add(this.sunOffset);
    const settle = this.feedback.frame(model, dt);
    this.renderer.render(this.scene, this.eye ?? this.camera);
    settle();
  }
}
