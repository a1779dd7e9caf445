// What the inspector lets a person change in a field, and the value an edit reads as: the
// control a kind takes, the checks the server makes too (a whole number for an int, the field's
// range, an enum's names), and how edits are kept and named. Pure: node's test runner checks it.

const VECTOR_SIZE = { vec2: 2, vec3: 3, vec4: 4, colour: 4, color: 4 };

// The control of a field {kind, settable, min?, max?, options?}, or null when it stays read only.
// {control: 'number' | 'bool' | 'enum' | 'vector', size?, step?, options?}
export function editorFor(field) {
  if (!field?.settable) return null;
  switch (field.kind) {
    case 'int': return { control: 'number', step: 1 };
    case 'float': return { control: 'number', step: 'any' };
    case 'bool': return { control: 'bool' };
    case 'enum': return Array.isArray(field.options) && field.options.length ? { control: 'enum', options: field.options } : null;
    default: return VECTOR_SIZE[field.kind] ? { control: 'vector', size: VECTOR_SIZE[field.kind], colour: /^colou?r$/.test(field.kind) } : null;
  }
}

const inRange = (field, x) => {
  if (typeof field.min === 'number' && x < field.min) return `at least ${field.min}`;
  if (typeof field.max === 'number' && x > field.max) return `at most ${field.max}`;
  return null;
};

function number(field, text, whole) {
  const s = String(text).trim();
  if (!/^[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?$/.test(s)) return { error: 'a number, please' };
  const x = Number(s);
  if (!Number.isFinite(x)) return { error: 'a finite number, please' };
  if (whole && !Number.isInteger(x)) return { error: 'a whole number, please' };
  const range = inRange(field, x);
  return range ? { error: range } : { value: x };
}

// The value typed into a field's control (a string, a bool, or a list of strings for a vector),
// as {value} to send, or {error} with the reason it is refused here.
export function readEdit(field, input) {
  const editor = editorFor(field);
  if (!editor) return { error: 'this field cannot be changed' };
  switch (editor.control) {
    case 'number': return number(field, input, field.kind === 'int');
    case 'bool': return typeof input === 'boolean' ? { value: input } : { error: 'true or false' };
    case 'enum': return editor.options.includes(input) ? { value: input } : { error: `one of ${editor.options.join(', ')}` };
    default: {
      if (!Array.isArray(input) || input.length !== editor.size) return { error: `${editor.size} numbers` };
      const out = [];
      for (const part of input) {
        const one = number({}, part, false);
        if (one.error) return one;
        out.push(one.value);
      }
      if (editor.colour && out.some((c) => c < 0 || c > 1)) return { error: 'colour parts in 0..1' };
      return { value: out };
    }
  }
}

// The key an edit is kept under: a later edit of the same field replaces it.
export const editKey = (e) => `${e.id}/${e.component}/${e.index}/${e.field}`;

// An edit as a person reads it: `Level/Gangster FighterEnemy.reach = 1.8`.
export function describeEdit(e) {
  const value = Array.isArray(e.value) ? `(${e.value.join(', ')})` : String(e.value);
  return `${e.path} ${e.component}${e.index ? `[${e.index}]` : ''}.${e.field} = ${value}`;
}

// The edits waiting for a fork, by key, in the order they were first made.
export class PendingEdits {
  constructor() { this.edits = new Map(); }

  put(edit) { this.edits.set(editKey(edit), edit); }
  drop(key) { this.edits.delete(key); }
  clear() { this.edits.clear(); }
  get size() { return this.edits.size; }
  list() { return [...this.edits.values()]; }

  // The `fork` message at `frame`; the page's own path of each edit stays here.
  forkMessage(frame) {
    return { t: 'fork', f: frame, edits: this.list().map(({ id, component, index, field, value }) => ({ id, component, index, field, value })) };
  }

  // After a seek back the game is made afresh with new ids: each edit follows its object's path.
  follow(model) {
    for (const [key, e] of [...this.edits]) {
      if (model.objects.get(e.id)?.path === e.path) continue;
      const same = [...model.objects.values()].find((o) => o.path === e.path);
      this.edits.delete(key);
      if (same) this.put({ ...e, id: same.id });
    }
  }
}

// What a message (applyMessage's changes) says to the request waiting for it, as {answer} or
// {refused: reason}; null when it is not that request's. A request is {kind: 'set' | 'save',
// edit} or {kind: 'fork' | 'clear'}; an error names the message it refuses by its `t` and id.
export function replyTo(request, ch) {
  if (!request) return null;
  const t = request.kind === 'clear' ? 'fork' : request.kind;
  if (ch.answer) return ch.answer.t === t ? { answer: ch.answer } : null;
  const r = ch.refused;
  if (!r || r.of !== t) return null;
  if (request.edit && r.id !== null && r.id !== request.edit.id) return null;
  return { refused: r.msg };
}
