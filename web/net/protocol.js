// The page's copy of the game's scene, kept from the server's messages (see docs/protocol.md).
// Pure: no DOM, no three.js, so node's test runner checks it.

export const PROTOCOL_VERSION = 1;

export function createModel() {
  return {
    version: 0, role: 'watch', fps: 60, ref: [1280, 720], autopilot: false, speed: 1, replay: null,
    frame: -1, scene: '', sceneIndex: -1, timeScale: 1,
    cam: null, objects: new Map(), roots: [], epoch: 0, bye: false,
    runlog: null,
    // A what-if fork of the replay: {f, diverge, markers} and the other run's objects as ghosts,
    // by the fork's own ids: {id, path, obj (as sent in ghost_new), pos, rot (world)}.
    fork: null, ghosts: new Map(),
  };
}

// An object entry is kept as the server sent it (docs/protocol.md), so an object whose animator
// moves hit boxes along curves carries them once, in its snapshot or spawn entry:
//   curves: {"<state name>": [{limb: "arm.r" | "arm.l" | "leg.r" | "leg.l",
//                              keys: [[t, x, y, z], ...]}]}
// t is the state's normalised time (0..1, as anim.nt in its pass), x, y, z the target's position
// local to this object, in the frame of `pos`; linear between keys, held before the first and
// after the last. Posing the limb from them puts it where the game's blow lands.

// Adds an object; one that comes again whole (a new parent, components gained or lost) replaces
// the one of its id and keeps its children.
function addObject(model, raw) {
  const old = model.objects.get(raw.id);
  const obj = { ...raw, children: old ? old.children : [] };
  if (old) unlink(model, old);
  model.objects.set(obj.id, obj);
  const parent = model.objects.get(obj.parent);
  if (parent) parent.children.push(obj.id);
  else model.roots.push(obj.id);
  return obj;
}

function unlink(model, obj) {
  const parent = model.objects.get(obj.parent);
  const siblings = parent ? parent.children : model.roots;
  const at = siblings.indexOf(obj.id);
  if (at >= 0) siblings.splice(at, 1);
}

// Removes an object and everything under it; returns the removed ids.
function removeObject(model, id, removed = []) {
  const obj = model.objects.get(id);
  if (!obj) return removed;
  for (const child of [...obj.children]) removeObject(model, child, removed);
  model.objects.delete(id);
  unlink(model, obj);
  removed.push(id);
  return removed;
}

// What one message changed, for the views: `dirty` ids to redraw, `removed` ids, events.
function emptyChanges() {
  return { reset: false, dirty: new Set(), removed: [], sounds: [], urls: [], camera: false,
           role: false, speed: false, errors: [], activity: false, respawned: new Set(), animated: new Set(),
           runlog: false, log: null, notice: null, ghosts: false, fork: false, answer: null, refused: null };
}

// Each returns whether the object has what the change is about.
const simple = {
  text: (o, v) => o.text && ((o.text.value = v), true),
  tcolor: (o, v) => o.text && ((o.text.color = v), true),
  fill: (o, v) => o.image && ((o.image.fill = v), true),
  icolor: (o, v) => o.image && ((o.image.color = v), true),
  btn: (o, v) => o.button && ((o.button.interactable = v), true),
  ren: (o, v) => o.render && ((o.render.enabled = v), true),
  fx: (o, v) => o.particles && ((o.particles.playing = v), true),
  act: (o, v) => ((o.active = !!v), true),
};

// The fork's objects in a `u` or `snapshot`: new ones once, then the world poses that changed,
// and those no longer in the fork's run.
function applyGhosts(model, msg, ch) {
  for (const id of msg.ghost_gone ?? []) ch.ghosts = model.ghosts.delete(id) || ch.ghosts;
  for (const raw of msg.ghost_new ?? []) {
    if (!raw || typeof raw.id !== 'number') continue;
    const old = model.ghosts.get(raw.id);
    model.ghosts.set(raw.id, { id: raw.id, path: raw.path ?? '', obj: raw, pos: old?.pos ?? null, rot: old?.rot ?? null });
    ch.ghosts = true;
  }
  for (const [id, x, y, z, qx, qy, qz, qw] of msg.ghost ?? []) {
    const g = model.ghosts.get(id);
    if (!g) continue;
    g.pos = [x, y, z];
    g.rot = [qx, qy, qz, qw];
    ch.ghosts = true;
  }
}

function applyUpdate(model, msg, ch) {
  if (typeof msg.f === 'number') model.frame = msg.f;
  applyGhosts(model, msg, ch);
  if (typeof msg.ts === 'number') model.timeScale = msg.ts;
  for (const raw of msg.spawn ?? []) {
    if (model.objects.has(raw.id)) ch.respawned.add(raw.id);
    ch.dirty.add(addObject(model, raw).id);
  }
  ch.activity = !!(msg.act?.length || msg.spawn?.length || msg.gone?.length);
  for (const id of msg.gone ?? []) ch.removed.push(...removeObject(model, id));
  for (const [id, px, py, pz, rx, ry, rz, rw, sx, sy, sz] of msg.xf ?? []) {
    const o = model.objects.get(id);
    if (!o) continue;
    o.pos = [px, py, pz];
    o.rot = [rx, ry, rz, rw];
    if (sx !== undefined) o.scale = [sx, sy, sz];
    ch.dirty.add(id);
  }
  for (const key of Object.keys(simple)) {
    for (const [id, value] of msg[key] ?? []) {
      const o = model.objects.get(id);
      if (o && simple[key](o, value)) ch.dirty.add(id);
    }
  }
  for (const [id, sprite, img] of msg.isprite ?? []) {
    const o = model.objects.get(id);
    if (!o?.image) continue;
    o.image.sprite = sprite;
    o.image.img = img ?? null;
    ch.dirty.add(id);
  }
  for (const [id, px, py, sx, sy] of msg.rect ?? []) {
    const o = model.objects.get(id);
    if (!o?.ui) continue;
    o.ui.pos = [px, py];
    o.ui.size = [sx, sy];
    ch.dirty.add(id);
  }
  for (const [id, slot, mat] of msg.mat ?? []) {
    const mats = model.objects.get(id)?.render?.mats;
    if (!mats || slot < 0 || slot > mats.length) continue;
    mats[slot] = { ...(mats[slot] ?? {}), ...mat };
    ch.dirty.add(id);
  }
  for (const [id, state, nt, params] of msg.anim ?? []) {
    const o = model.objects.get(id);
    if (!o?.anim) continue;
    o.anim.state = state;
    o.anim.nt = nt;
    o.anim.params = { ...o.anim.params, ...(params ?? {}) };
    ch.dirty.add(id);
    ch.animated.add(id);
  }
  if (msg.cam) { model.cam = msg.cam; ch.camera = true; }
  ch.sounds.push(...(msg.sound ?? []));
  ch.urls.push(...(msg.url ?? []));
}

// Applies one decoded message to the model; returns what changed.
export function applyMessage(model, msg) {
  const ch = emptyChanges();
  switch (msg?.t) {
    case 'hello':
      model.version = msg.v;
      model.role = msg.role;
      model.fps = msg.fps ?? model.fps;
      model.ref = msg.ref ?? model.ref;
      model.autopilot = msg.autopilot === true;
      model.speed = typeof msg.speed === 'number' ? msg.speed : 1;
      model.replay = Number.isInteger(msg.replay?.frames) ? { frames: msg.replay.frames } : null;
      ch.role = true;
      ch.speed = true;
      if (msg.v !== PROTOCOL_VERSION) ch.errors.push(`server speaks protocol ${msg.v}, page ${PROTOCOL_VERSION}`);
      break;
    case 'role':
      model.role = msg.role;
      ch.role = true;
      break;
    case 'speed':
      if (typeof msg.x === 'number') { model.speed = msg.x; ch.speed = true; }
      break;
    case 'takeover':
      // The run goes on live: the timeline and the speed are gone.
      model.role = msg.role;
      model.autopilot = false;
      model.replay = null;
      model.speed = 1;
      model.fork = null;
      model.ghosts = new Map();
      ch.fork = true;
      ch.role = true;
      ch.speed = true;
      break;
    case 'snapshot':
      model.objects = new Map();
      model.roots = [];
      model.epoch += 1;
      model.frame = msg.f;
      model.scene = msg.scene;
      model.sceneIndex = msg.index;
      model.timeScale = msg.ts ?? 1;
      model.cam = msg.cam ?? null;
      for (const raw of msg.objects ?? []) addObject(model, raw);
      // A snapshot names every ghost again.
      if (msg.ghost_new) model.ghosts = new Map();
      applyGhosts(model, msg, ch);
      ch.reset = true;
      ch.camera = true;
      break;
    case 'u':
      applyUpdate(model, msg, ch);
      break;
    case 'error':
      ch.errors.push(`server refused a message: ${msg.msg}`);
      // {msg, of, id}: the reason, and the `t` and `id` of the message refused (null: not given).
      ch.refused = { msg: String(msg.msg ?? ''), of: typeof msg.of === 'string' ? msg.of : null,
                     id: Number.isInteger(msg.id) ? msg.id : null };
      break;
    case 'fork':
      if (msg.clear) {
        model.fork = null;
        model.ghosts = new Map();
      } else if (msg.ok) {
        model.fork = { f: msg.f, diverge: Number.isInteger(msg.diverge) ? msg.diverge : null,
                       markers: Array.isArray(msg.markers) ? msg.markers : [] };
        model.ghosts = new Map();
      }
      ch.fork = true;
      ch.answer = msg;
      break;
    case 'set':
    case 'save':
      ch.answer = msg;
      break;
    case 'bye':
      model.bye = true;
      break;
    case 'notice':
      if (typeof msg.msg === 'string') ch.notice = msg.msg;
      break;
    case 'runlog':
      model.runlog = { kinds: msg.kinds ?? {}, markers: Array.isArray(msg.markers) ? msg.markers : [] };
      ch.runlog = true;
      break;
    case 'log':
      if (Array.isArray(msg.events)) ch.log = { from: msg.from ?? 0, total: msg.total ?? msg.events.length, events: msg.events };
      break;
    default:
      break;
  }
  return ch;
}

// Decodes one text frame; a frame that is no JSON object gives null.
export function decode(text) {
  try {
    const msg = JSON.parse(text);
    return msg && typeof msg === 'object' && typeof msg.t === 'string' ? msg : null;
  } catch {
    return null;
  }
}

// Active in the hierarchy: the object and all its parents are active.
export function activeInHierarchy(model, id) {
  for (let o = model.objects.get(id); o; o = model.objects.get(o.parent)) {
    if (o.active === false) return false;
  }
  return model.objects.has(id);
}

// The reconnect delay in milliseconds after `attempt` failed tries: doubling, capped.
export function reconnectDelay(attempt, base = 250, cap = 4000) {
  return Math.min(cap, base * 2 ** Math.max(0, attempt));
}
