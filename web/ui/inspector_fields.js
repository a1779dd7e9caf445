// How the inspector shows a field's value (the server's `inspect` message, docs/protocol.md).
// Pure: node's test runner checks it.

const number = (v) => (typeof v === 'number' ? String(v) : '—');

function reference(v) {
  if (!v || typeof v !== 'object') return 'none';
  return v.type ? `${v.path} (${v.type})` : v.path;
}

// One value of a kind as `brawl types` names it ("float", "component", "audio clip").
export function formatOne(kind, v) {
  if (v === null || v === undefined) return kind === 'float' ? 'not finite' : 'none';
  switch (kind) {
    case 'int': case 'float': return number(v);
    case 'bool': return v ? 'true' : 'false';
    case 'string': return JSON.stringify(v);
    case 'vec2': case 'vec3': case 'vec4': case 'rotation': case 'colour':
      return Array.isArray(v) ? `(${v.map(number).join(', ')})` : String(v);
    case 'object': case 'component': case 'transform': return reference(v);
    default: return typeof v === 'object' ? JSON.stringify(v) : String(v);
  }
}

// A field {name, kind, value, count?} as text; a list shows its entries and how many it has.
export function formatField(field) {
  const list = /^list of (.+)$/.exec(field.kind ?? '');
  if (!list) return formatOne(field.kind, field.value);
  const items = (field.value ?? []).map((v) => formatOne(list[1], v));
  const count = field.count ?? items.length;
  const more = count > items.length ? `, … ${count - items.length} more` : '';
  return `[${count}] ${items.join(', ')}${more}`;
}

// A colour value as CSS, for a swatch next to it.
export function cssColour(v) {
  if (!Array.isArray(v) || v.length < 3) return '';
  const c = v.slice(0, 3).map((x) => Math.round(Math.max(0, Math.min(1, x)) * 255));
  return `rgba(${c.join(',')},${v[3] ?? 1})`;
}
