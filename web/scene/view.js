// The 3D view: the game's objects as three.js nodes, seen through the game's active camera.
import * as THREE from 'three';
import { setPosition, setRotation, setScale } from './convert.js';
import { buildShapes, disposeTree } from './shapes.js';
import { makeCharacter, poseCharacter } from './characters.js';
import { Feedback } from './feedback.js';
import { buildFigure, applyPose, ROLES } from './figure.js';
import { neutralPose } from './pose.js';
import { drawnAs } from './drawn.js';
import { StaticBatches, shownInWorld, standsStill } from './batch.js';
import { drawAsOne } from './one_draw.js';
import { buildEffect, buildHealthBar, setHealth, buildArrow } from './effects.js';
import { themeFor } from './themes.js';
import { viewSize } from '../ui/view_size.js';

const CIVILIAN_RGB = [0.91, 0.69, 0.13];
const SHADOW_REACH = 25;  // metres from the shadows' centre to their edge

// A content colour (sRGB components) as the hex a figure's clothes take.
const hex = (c) => new THREE.Color().setRGB(c[0], c[1], c[2], THREE.SRGBColorSpace).getHex();

export class View {
  constructor(canvas) {
    this.renderer = new THREE.WebGLRenderer({ canvas, antialias: false, alpha: true, powerPreference: 'high-performance' });
    this.renderer.setClearColor(0x000000, 0);
    this.renderer.setPixelRatio(Math.min(window.devicePixelRatio, 1.5));
    this.renderer.shadowMap.enabled = true;
    this.renderer.shadowMap.type = THREE.PCFShadowMap;
    this.scene = new THREE.Scene();
    this.camera = new THREE.PerspectiveCamera(60, 16 / 9, 0.3, 1000);
    this.hemi = new THREE.HemisphereLight(0xdfefff, 0x4a4030, 1.2);
    this.sun = new THREE.DirectionalLight(0xffffff, 2.2);
    this.sun.castShadow = true;
    this.sun.shadow.mapSize.set(1024, 1024);
    Object.assign(this.sun.shadow.camera, { left: -SHADOW_REACH, right: SHADOW_REACH, top: SHADOW_REACH, bottom: -SHADOW_REACH, near: 1, far: 150 });
    this.sun.shadow.bias = -0.0005;
    this.scene.add(this.hemi, this.sun, this.sun.target);
    this.world = new THREE.Group();
    this.scene.add(this.world);
    this.batches = new StaticBatches(this.world);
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
    this.batches.clear();
    for (const node of this.nodes.values()) disposeTree(node.group);
    this.world.clear();
    this.nodes.clear();
    const theme = themeFor(model.scene);
    this.renderer.domElement.style.background = theme.sky;
    this.scene.fog = theme.fog;
    this.hemi.intensity = theme.ambient;
    this.sun.intensity = theme.sun;
    this.sun.color.set(theme.sunColour);
    this.sunOffset = theme.sunOffset;
    for (const obj of model.objects.values()) this.add(model, obj);
    this.batches.build([...this.nodes.values()].filter((n) => standsStill(n.obj)));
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
    const node = { group, obj, shapesKey: '', character: null, insideCharacter: !!(parent && (parent.character || parent.insideCharacter)), on: obj.active };
    this.nodes.set(obj.id, node);
    const as = drawnAs(obj, node.insideCharacter);
    if (as === 'figure') node.character = this.makeCharacter(model, obj);
    if (as === 'body') group.add((node.body = this.makeBody(obj)));
    if (obj.particles) {
      node.emitter = buildEffect(obj);
      group.add(node.emitter.node);
    }
    if (obj.name === 'HealthBar' && !obj.ui) group.add((node.bar = buildHealthBar()));
    if (obj.name === 'Arrow' && obj.types?.includes('TargetPod')) group.add(buildArrow());
    if (node.character) group.add(node.character.group);
    this.update(model, node, obj);
  }

  // A character's figures, each drawn in one call; the hero wears the shirt of the body the
  // player chose in the shop (the one of his bodies that is on).
  makeCharacter(model, obj) {
    const body = [...model.objects.values()].find((o) => o.parent === obj.id && o.active && o.render?.kind === 'skinned');
    const chosen = obj.anim?.ctrl === 'hero' ? body?.render.mats?.[0]?.color : null;
    const c = makeCharacter(model, obj, chosen ? { top: hex(chosen) } : {});
    for (const figure of [c.normal, c.giant]) if (figure) drawAsOne(figure);
    return c;
  }

  // A character whose chosen body came on or went off is dressed again.
  dressCharacter(model, id) {
    let node = this.nodes.get(id);
    while (node && !node.character) node = this.nodes.get(node.obj.parent);
    if (!node) return;
    node.group.remove(node.character.group);
    disposeTree(node.character.group);
    node.character = this.makeCharacter(model, node.obj);
    node.group.add(node.character.group);
  }

  // A person with no animator of their own (a rescued person, a shop character): a figure at rest
  // in the clothes of their material. The shop's characters are the hero's bodies: they wear his
  // cape and boots in their own colour.
  makeBody(obj) {
    const clothes = hex(obj.render.mats?.[0]?.color ?? CIVILIAN_RGB);
    const trousers = new THREE.Color(clothes).multiplyScalar(0.45).getHex();
    const look = obj.path.startsWith('Characters/') ? { ...ROLES.hero, top: clothes, legs: trousers }
      : { ...ROLES.civilian, top: clothes, legs: trousers };
    const figure = buildFigure(1.8, 0, look);
    applyPose(figure, neutralPose());
    drawAsOne(figure);
    return figure;
  }

  update(model, node, obj) {
    this.batches.release(node);
    node.obj = obj;
    const g = node.group;
    setPosition(g.position, obj.pos);
    setRotation(g.quaternion, obj.rot);
    setScale(g.scale, obj.scale);
    g.visible = obj.active !== false;
    const as = drawnAs(obj, node.insideCharacter);
    if (as === 'skin' && node.on !== obj.active) {
      node.on = obj.active;
      this.dressCharacter(model, obj.parent);
    }
    const drawn = as === 'shapes' || as === 'bare';
    const key = drawn ? JSON.stringify(obj.render?.mats ?? null) + obj.render?.mesh : '';
    if (key !== node.shapesKey) {
      if (node.shapes) { g.remove(node.shapes); disposeTree(node.shapes); node.shapes = null; }
      if (drawn) g.add((node.shapes = buildShapes(obj, this.worldScale(model, obj))));
      node.shapesKey = key;
    }
    if (node.shapes) node.shapes.visible = obj.render?.enabled !== false;
    if (node.body) node.body.visible = obj.render.enabled !== false;
    if (node.emitter && obj.particles) {
      if (obj.particles.playing && !node.emitter.fx.playing) node.emitter.restart();
      node.emitter.fx = { ...obj.particles };
    }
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
    this.batches.release(node);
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
    // At once, not at the next draw: what projects through the camera before then (a pick, a
    // test's look) sees the view the game just sent, not the last one drawn.
    this.camera.updateMatrixWorld();
  }

  // One drawn frame: poses, effects, bars, the sun over the view, then the picture.
  frame(model, dt) {
    const step = dt * (model.timeScale || 0);
    const world = new THREE.Vector3();
    for (const node of this.nodes.values()) {
      if (node.character) poseCharacter(model, node, dt);
      if (node.emitter && node.group.visible) node.emitter.tick(step);
      if (node.bar) {
        const fill = node.obj.children.map((c) => model.objects.get(c)).find((c) => c?.image);
        setHealth(node.bar, fill ? fill.image.fill : 1);
      }
    }
    if (!model.cam) this.turntable(dt, world);
    this.aimSun(this.eye ?? this.camera);
    const settle = this.feedback.frame(model, dt);
    this.renderer.render(this.scene, this.eye ?? this.camera);
    settle();
  }

  // A scene with no camera of its own (the shop) shows the person it has on: turning slowly,
  // framed above the middle of the screen, where the menu leaves room.
  turntable(dt, world) {
    const node = [...this.nodes.values()].find((n) => n.body && shownInWorld(n.group));
    if (!node) return;
    node.body.rotation.y += dt * 0.8;
    node.group.getWorldPosition(world);
    const s = node.group.getWorldScale(new THREE.Vector3()).y;
    this.camera.position.set(world.x, world.y + 0.3 * s, world.z + 3.4 * s);
    this.camera.lookAt(world.x, world.y - 0.45 * s, world.z);
    this.camera.fov = 60;
    this.camera.updateProjectionMatrix();
  }

  // The sun's shadows cover the ground the camera looks at, out to where people and cars are still
  // seen clearly; what lies beyond casts none (the shadow pass culls it).
  aimSun(cam) {
    const ahead = new THREE.Vector3(0, 0, -1).applyQuaternion(cam.quaternion).setY(0);
    if (ahead.lengthSq() < 1e-6) ahead.set(0, 0, -1);
    const centre = ahead.normalize().multiplyScalar(SHADOW_REACH * 0.8).add(cam.position).setY(0);
    this.sun.target.position.copy(centre);
    this.sun.position.copy(centre).add(this.sunOffset);
  }
}
