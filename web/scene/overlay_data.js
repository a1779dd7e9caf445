// What the debug overlays draw, worked out from the model and the server's `debug` messages:
// colours by layer, the labels over characters, the watched fields by object. Pure: node's test
// runner checks it.

// The fields the page watches for its labels and the arrow's target (registry names).
export const HEALTH_FIELDS = ['HealthManager.hp', 'HealthManager.HP'];
export const ARROW_FIELD = 'TargetPod.arrowTarget';
export const WATCHED_FIELDS = [...HEALTH_FIELDS, ARROW_FIELD];

// A colour per layer (0..31) as 0xRRGGBB: bright hues spread by the golden angle, so that
// neighbouring layers differ (HSL with saturation 0.75, lightness 0.55).
export function layerColour(layer) {
  const n = Number.isInteger(layer) && layer >= 0 && layer < 32 ? layer : 0;
  const hue = (n * 137.508) % 360;
  const light = 0.55;
  const a = 0.75 * Math.min(light, 1 - light);
  const channel = (k) => {
    const x = (k + hue / 30) % 12;
    return Math.round((light - a * Math.max(-1, Math.min(x - 3, 9 - x, 1))) * 255);
  };
  return (channel(0) << 16) | (channel(8) << 8) | channel(4);
}

// The watched fields of a `debug` message by object id: Map id -> {"Type.field": value}.
export function fieldsById(msg) {
  const out = new Map();
  for (const [id, name, value] of msg?.fields ?? []) {
    if (!out.has(id)) out.set(id, {});
    out.get(id)[name] = value;
  }
  return out;
}

// Hit points left as a fraction, from an object's watched fields; null without them.
export function healthFraction(values) {
  const hp = values?.['HealthManager.hp'];
  const max = values?.['HealthManager.HP'];
  if (typeof hp !== 'number' || typeof max !== 'number' || max <= 0) return null;
  return Math.max(0, Math.min(1, hp / max));
}

// The label over a character: its animator state, and its health when it has hit points.
export function labelText(obj, values) {
  const state = obj?.anim?.state || '—';
  const health = healthFraction(values);
  return health === null ? state : `${state} · ${Math.round(health * 100)}%`;
}

// The navigation mesh's vertices in three.js's space (the game's z mirrored, lifted a little).
export function navmeshPositions(verts, lift = 0.04) {
  const out = new Float32Array(verts.length);
  for (let i = 0; i + 2 < verts.length; i += 3) {
    out[i] = verts[i];
    out[i + 1] = verts[i + 1] + lift;
    out[i + 2] = -verts[i + 2];
  }
  return out;
}
