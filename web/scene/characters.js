// The people of the game as figures: which role an object plays, its figure (and the hero's giant
// form), and its pose each drawn frame from the animator's state, blended over a few frames,
// strides at the speed it moves, limbs on the attack curves the game sends.
import * as THREE from 'three';
import { buildFigure, applyPose, reach, lunge, shortfall, ROLES, civilianLook } from './figure.js';
import { poseFor, neutralPose, lerpPose, strideRate, sampleCurve } from './pose.js';
import { stateSeconds } from './clips.js';
import { setPosition } from './convert.js';

// Animated objects that are no people.
const PROPS = new Set(['city_wreck_fire', 'jail_door']);
// People of the rescues that have no animator of their own, and what they do.
const STILL_PEOPLE = { Boy: 'Calling for help', HangingPerson: 'Hanging on the wall', Mother: 'Standing calm' };
const BLEND_SECONDS = 0.12;

export function isCharacter(obj) {
  return obj.anim ? !PROPS.has(obj.anim.ctrl) : obj.name in STILL_PEOPLE;
}

function roleOf(obj) {
  switch (obj.anim?.ctrl) {
    case 'hero': case 'rescue_hero_double': return 'hero';
    case 'melee_enemy': return 'gangster';
    case 'street_enemy': return /thug/i.test(obj.name) ? 'thug' : 'guard';
    case 'gun_enemy': return /shooter/i.test(obj.name) ? 'shooter' : 'officer';
    case 'training_partner': return 'partner';
    default: return /boy/i.test(obj.name) ? 'boy' : 'civilian';
  }
}

function lookOf(role, name) {
  return role === 'civilian' ? civilianLook(name) : ROLES[role];
}

// `dress` overrides parts of the role's look (the hero's shirt of the body chosen in the shop).
export function makeCharacter(model, obj, dress = {}) {
  const capsule = (obj.colliders ?? []).find((c) => c.shape === 'capsule');
  const role = roleOf(obj);
  const h = capsule?.height ?? (role === 'boy' ? 1.2 : 1.8);
  const centreY = capsule?.center?.[1] ?? 0;
  const group = new THREE.Group();
  const normal = buildFigure(h, centreY, { ...lookOf(role, obj.name), ...dress });
  group.add(normal);
  let giant = null;
  if (obj.anim?.ctrl === 'hero') {
    giant = buildFigure(h, centreY, ROLES.giant);
    giant.visible = false;
    group.add(giant);
  }
  return { group, figure: normal, normal, giant, role, phase: 0, speed: 0, last: null, lastFrame: model.frame, clock: obj.anim?.nt ?? 0,
           state: null, from: null, blend: 1, shown: null, curves: curvesOf(obj), size: 1 };
}

function curvesOf(obj) {
  return obj.curves ?? obj.anim?.curves ?? null;
}

const world = new THREE.Vector3();

// One drawn frame of a character: `dt` real seconds, the game's time scale and a watched run's
// speed from the model.
export function poseCharacter(model, node, dt) {
  const c = node.character;
  const obj = node.obj;
  c.curves = curvesOf(obj) ?? c.curves;
  const a = obj.anim ?? { ctrl: null, state: STILL_PEOPLE[obj.name], params: {} };
  // The giant form: the animator's Ruri flag, at the size of the hero's Giant part.
  const isGiant = !!c.giant && a.params?.Ruri === true;
  const giantPart = isGiant ? obj.children.map((id) => model.objects.get(id)).find((o) => o?.name === 'Giant') : null;
  c.size = isGiant ? giantPart?.scale?.[1] ?? 1.8 : 1;
  if (c.giant) {
    c.giant.visible = isGiant;
    c.normal.visible = !isGiant;
    c.figure = isGiant ? c.giant : c.normal;
  }
  c.figure.scale.setScalar(c.size);

  // Speed over the game's frames, not the page's: a slow page draws seldom but the figures must
  // not seem to race.
  node.group.getWorldPosition(world);
  if (c.last) {
    const moved = Math.hypot(world.x - c.last.x, world.z - c.last.z);
    const frames = model.frame - c.lastFrame;
    if (frames > 0 && moved < 20) {
      const speed = Math.min(12, moved / (frames / (model.fps || 60)));
      c.speed += (speed - c.speed) * Math.min(1, frames / 6);
      c.phase += (moved / c.size) * strideRate(c.speed / c.size);
    }
  }
  if (!c.last || model.frame !== c.lastFrame) {
    c.last = (c.last ?? new THREE.Vector3()).copy(world);
    c.lastFrame = model.frame;
  }

  if (a.state !== c.state) {
    c.from = c.shown;
    c.blend = c.from ? 0 : 1;
    c.state = a.state;
  }
  // The clip runs at the game's pace: its time scale, and a watched run's speed (0 while paused).
  c.clock += (dt * (model.timeScale ?? 1) * (model.speed ?? 1)) / stateSeconds(a.ctrl, a.state);
  const target = poseFor(a.state, c.clock, c.phase, c.speed / c.size, a.ctrl) ?? neutralPose();
  c.blend = Math.min(1, c.blend + dt / BLEND_SECONDS);
  const shown = c.blend < 1 ? lerpPose(c.from, target, c.blend * c.blend * (3 - 2 * c.blend)) : target;
  c.shown = shown;
  applyPose(c.figure, shown);

  // An attack clip's curves: the limb reaches the hit box's point, so the blow lands where it hits.
  // The keys are the game's local points, turned into the page's frame like every position.
  const curves = c.curves?.[a.state];
  if (curves) {
    node.group.updateWorldMatrix(true, false);
    c.figure.updateMatrixWorld(true);
    const aims = [];
    for (const { limb, keys } of curves) {
      const p = sampleCurve(keys, Math.min(1, c.clock));
      if (!p) continue;
      const at = new THREE.Vector3();
      setPosition(at, p);
      aims.push({ limb, at: node.group.localToWorld(at) });
    }
    // A point beyond arm's length: the body lunges toward the one furthest out of reach.
    let far = null;
    let most = 0;
    for (const aim of aims) {
      const need = shortfall(c.figure, aim.limb, aim.at);
      if (need > most) [far, most] = [aim, need];
    }
    if (far) lunge(c.figure, far.limb, far.at);
    for (const { limb, at } of aims) reach(c.figure, limb, at);
  }
}
