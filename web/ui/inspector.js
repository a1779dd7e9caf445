// The inspector panel: the scene tree (filter, collapse, survivors apart) and the selected
// object as the server reports it every few frames. Any page may look; where the page may change
// the game (or gather edits for a replay's fork), settable fields are controls, and an edit goes
// to `onEdit` with the note it earns shown next to its field.
import { treeOf, filterTree, visibleRows } from './inspector_tree.js';
import { formatField, cssColour } from './inspector_fields.js';
import { editorFor, readEdit } from './field_edit.js';

const el = (tag, cls, text) => {
  const e = document.createElement(tag);
  if (cls) e.className = cls;
  if (text !== undefined) e.textContent = text;
  return e;
};

// Rebuilding the tree is cheap but not free in a big scene: at most this often.
const TREE_EVERY_MS = 250;

export class Inspector {
  constructor(root, { send, onSelect, onEdit = () => {}, onSave = () => {} }) {
    this.root = root;
    this.send = send;
    this.onSelect = onSelect;  // the view outlines the selected object
    this.onEdit = onEdit;      // {id, path, component, index, field, value}
    this.onSave = onSave;      // the same, to be written back into the content
    this.editing = null;       // null (looking only), 'set' (changes the game) or 'fork' (gathers edits)
    this.saving = false;       // whether "save to content" is offered
    this.notes = new Map();    // "Type/index/field" of the selected object -> {text, kind}
    this.last = null;          // the last `inspect` message, drawn again when a control lets go
    this.open = false;
    this.selected = 0;
    this.collapsed = new Set();
    this.model = null;
    this.treeDirty = true;
    this.treeAt = 0;
    const head = el('div', 'head');
    head.append(el('strong', '', 'Inspector'), el('span', 'keyhint', 'I'));
    const close = el('button', 'close', '×');
    close.title = 'Close (I)';
    close.onclick = () => this.toggle(false);
    head.append(close);
    this.filterBox = el('input', 'filter');
    this.filterBox.type = 'search';
    this.filterBox.placeholder = 'filter: name, tag or component';
    this.filterBox.dataset.field = 'filter';
    this.filterBox.addEventListener('input', () => { this.treeDirty = true; this.tick(true); });
    // Typing in the box is not playing.
    for (const type of ['keydown', 'keyup']) this.filterBox.addEventListener(type, (e) => e.stopPropagation());
    this.tree = el('div', 'tree');
    this.details = el('div', 'details');
    // Typing in a field's control is not playing; while one has the focus the panel keeps still.
    for (const type of ['keydown', 'keyup']) this.details.addEventListener(type, (e) => e.stopPropagation());
    // A press on a control keeps it in place until it is let go, so the click lands.
    const redraw = () => setTimeout(() => { if (this.last && !this.busy()) this.show(this.last); });
    this.pressed = false;
    this.details.addEventListener('pointerdown', () => { this.pressed = true; }, { capture: true });
    window.addEventListener('pointerup', () => { if (this.pressed) { this.pressed = false; redraw(); } });
    window.addEventListener('pointercancel', () => { this.pressed = false; });
    this.details.addEventListener('focusout', redraw);
    this.extra = el('div', 'extra');  // the pending edits of a replay's fork
    root.append(head, this.filterBox, this.tree, this.extra, this.details);
    root.addEventListener('pointerdown', (e) => e.stopPropagation());
  }

  toggle(on = !this.open) {
    this.open = on;
    this.root.hidden = !on;
    if (on) this.tick(true);
    else this.select(0);
  }

  apply(model, ch) {
    this.model = model;
    if (ch.reset || ch.activity || ch.respawned.size || ch.removed.length) this.treeDirty = true;
    // A replay's seek back makes the game afresh, with new ids: the object of the same path is
    // the one that was selected.
    if (ch.reset && this.selected && !model.objects.has(this.selected) && this.shownPath) {
      const same = [...model.objects.values()].find((o) => o.path === this.shownPath);
      if (same) this.select(same.id);
    }
  }

  // After a reconnect the server knows nothing of this page: the selection is asked for again.
  reconnected() {
    if (this.selected) this.send({ t: 'inspect', id: this.selected });
  }

  // What the page may do with fields: see `editing` and `saving` above.
  allow(editing, saving) {
    if (editing === this.editing && saving === this.saving) return;
    this.editing = editing;
    this.saving = saving;
    if (this.last) this.show(this.last);
  }

  // A note next to a field of the selected object: a refusal's reason, an edit waiting, saved.
  note(edit, text, kind = 'info') {
    if (edit.id !== this.selected) return;
    this.notes.set(noteKey(edit), { text, kind });
    if (this.last && !this.busy()) return this.show(this.last);
    // While a control is in use the panel stays as it is: the note goes in beside it.
    const line = this.details.querySelector(`.field[data-note="${CSS.escape(noteKey(edit))}"]`);
    if (!line) return;
    line.querySelector('.edit-note')?.remove();
    line.append(el('span', `edit-note ${kind}`, text));
  }

  busy() {
    return this.pressed || (this.details.contains(document.activeElement) && document.activeElement.matches('input, select'));
  }

  select(id) {
    if (id === this.selected) return;
    this.selected = id || 0;
    this.notes.clear();
    this.last = null;
    this.revealSelected = true;
    this.send({ t: 'inspect', id: this.selected || null });
    this.onSelect(this.selected);
    this.details.replaceChildren(this.selected ? el('p', 'note', 'waiting for the server…') : el('p', 'note', 'Click an object in the tree or in the view.'));
    this.treeDirty = true;
    this.tick(true);
  }

  // Once a frame.
  tick(now = false) {
    if (!this.open || !this.model || !this.treeDirty) return;
    const t = performance.now();
    if (!now && t - this.treeAt < TREE_EVERY_MS) return;
    this.treeAt = t;
    this.treeDirty = false;
    this.drawTree();
  }

  drawTree() {
    const { scene, kept } = treeOf(this.model);
    const text = this.filterBox.value;
    // While filtering every match shows, whatever is collapsed.
    const collapsed = text.trim() ? new Set() : this.collapsed;
    const groups = [[`Scene ${this.model.scene}`, 'scene', scene], ['Kept across scene loads', 'kept', kept]];
    const out = [];
    for (const [title, name, nodes] of groups) {
      const rows = visibleRows(filterTree(nodes, text), collapsed);
      if (name === 'kept' && !rows.length) continue;
      const box = el('div', 'group');
      box.dataset.group = name;
      box.append(el('div', 'group-title', title));
      for (const r of rows) box.append(this.row(r));
      out.push(box);
    }
    const scroll = this.tree.scrollTop;
    this.tree.replaceChildren(...out);
    this.tree.scrollTop = scroll;
    // A selection made in the view shows its row.
    if (this.revealSelected) {
      this.tree.querySelector('.row.selected')?.scrollIntoView({ block: 'center' });
      this.revealSelected = false;
    }
  }

  row(r) {
    const row = el('div', 'row');
    Object.assign(row.dataset, { path: r.path, id: String(r.id), tag: r.tag ?? '', layer: String(r.layer ?? 0) });
    row.classList.toggle('hidden-object', !r.shown);
    row.classList.toggle('selected', r.id === this.selected);
    row.style.paddingLeft = `${4 + r.depth * 12}px`;
    const fold = el('span', 'fold', r.hasChildren ? (r.open ? '▾' : '▸') : '·');
    fold.onclick = (e) => {
      e.stopPropagation();
      if (this.collapsed.has(r.id)) this.collapsed.delete(r.id); else this.collapsed.add(r.id);
      this.treeDirty = true;
      this.tick(true);
    };
    row.append(fold, el('span', 'name', r.name));
    if (r.tag && r.tag !== 'Untagged') row.append(el('span', 'badge tag', r.tag));
    if (r.layer) row.append(el('span', 'badge layer', `L${r.layer}`));
    if (!r.active) row.append(el('span', 'badge off', 'off'));
    row.onclick = () => this.select(r.id);
    return row;
  }

  // A server `inspect` message.
  show(msg) {
    if (msg.id !== this.selected) return;
    this.last = msg.gone ? null : msg;
    if (!msg.gone && this.busy()) return;  // drawn again when the control lets go
    if (msg.gone) {
      this.selected = 0;
      this.onSelect(0);
      this.details.replaceChildren(el('p', 'note gone', 'The object no longer exists.'));
      this.details.dataset.gone = 'true';
      this.treeDirty = true;
      return;
    }
    delete this.details.dataset.gone;
    this.shownPath = msg.path;
    const scroll = this.details.scrollTop;
    const out = [el('div', 'path', msg.path)];
    out[0].dataset.path = msg.path;
    const facts = [['active', msg.active], ['active_in_hierarchy', msg.active_in_hierarchy], ['tag', msg.tag],
      ['layer', `${msg.layer}${msg.layer_name ? ` ${msg.layer_name}` : ''}`], ['keeps', msg.keeps]];
    const list = el('div', 'fields');
    for (const [name, value] of facts) list.append(this.line(name, String(value), name));
    for (const space of ['local', 'world']) {
      for (const key of ['pos', 'rot', 'scale']) {
        list.append(this.line(`${space} ${key}`, formatField({ kind: key === 'rot' ? 'rotation' : 'vec3', value: msg[space]?.[key] }), `${space}.${key}`));
      }
    }
    out.push(list);
    (msg.components ?? []).forEach((c, index) => {
      const box = el('div', 'component');
      Object.assign(box.dataset, { component: c.type, index: String(index), enabled: String(c.enabled) });
      box.append(el('div', 'component-title', `${c.type}${c.enabled ? '' : ' (disabled)'}`));
      // Which component of its type on the object: what an edit names.
      const nth = msg.components.slice(0, index).filter((o) => o.type === c.type).length;
      for (const f of c.fields) {
        const line = this.line(f.name, formatField(f), `${c.type}.${f.name}`);
        line.dataset.kind = f.kind;
        line.dataset.value = JSON.stringify(f.value);
        line.dataset.settable = String(!!f.settable);
        if (f.why_fixed) line.title = `not settable: ${f.why_fixed}`;
        line.dataset.note = noteKey({ component: c.type, index: nth, field: f.name });
        const edit = { id: msg.id, path: msg.path, component: c.type, index: nth, field: f.name };
        if (this.editing && editorFor(f)) this.editable(line, f, edit);
        if (/^colou?r$/.test(f.kind)) line.querySelector('.value').style.borderLeft = `10px solid ${cssColour(f.value)}`;
        const note = this.notes.get(noteKey(edit));
        if (note) line.append(el('span', `edit-note ${note.kind}`, note.text));
        box.append(line);
      }
      out.push(box);
    });
    this.details.replaceChildren(...out);
    this.details.dataset.frame = String(msg.f);
    this.details.scrollTop = scroll;
  }

  // The field's value as a control: a change is read and checked here, then goes to onEdit;
  // what this page refuses is noted at once.
  editable(line, f, edit) {
    const editor = editorFor(f);
    const box = line.querySelector('.value');
    box.replaceChildren();
    box.classList.add('editor');
    const changed = (input) => {
      const read = readEdit(f, input);
      if (read.error) return this.note(edit, read.error, 'refused');
      this.onEdit({ ...edit, value: read.value });
    };
    const input = (value, part) => {
      const i = el('input');
      i.type = 'text';
      i.inputMode = 'decimal';
      i.value = value === null || value === undefined ? '' : String(value);
      i.setAttribute('aria-label', part ? `${edit.field} ${part}` : edit.field);
      return i;
    };
    if (editor.control === 'number') {
      const i = input(f.value);
      i.onchange = () => changed(i.value);
      box.append(i);
    } else if (editor.control === 'bool') {
      const i = el('input');
      i.type = 'checkbox';
      i.checked = !!f.value;
      i.setAttribute('aria-label', edit.field);
      i.onchange = () => changed(i.checked);
      box.append(i);
    } else if (editor.control === 'enum') {
      const s = el('select');
      s.setAttribute('aria-label', edit.field);
      for (const name of editor.options) s.append(el('option', '', name));
      s.value = String(f.value);
      s.onchange = () => changed(s.value);
      box.append(s);
    } else {
      const parts = editor.colour ? ['r', 'g', 'b', 'a'] : ['x', 'y', 'z', 'w'];
      const inputs = parts.slice(0, editor.size).map((p, k) => input(f.value?.[k], p));
      for (const i of inputs) i.onchange = () => changed(inputs.map((x) => x.value));
      box.append(...inputs);
    }
    if (this.saving) {
      const save = el('button', 'save', '⤓');
      save.title = 'Save to content: write this value into the file it came from';
      save.setAttribute('aria-label', `Save ${edit.component}.${edit.field} to content`);
      save.onclick = () => {
        const read = readEdit(f, editor.control === 'vector' ? [...box.querySelectorAll('input')].map((x) => x.value)
          : editor.control === 'bool' ? box.querySelector('input').checked : box.querySelector('input, select').value);
        if (read.error) return this.note(edit, read.error, 'refused');
        this.onSave({ ...edit, value: read.value });
      };
      line.append(save);
    }
  }

  line(name, text, field) {
    const line = el('div', 'field');
    line.dataset.field = field;
    line.append(el('span', 'key', name), el('span', 'value', text));
    return line;
  }
}

const noteKey = (e) => `${e.component}/${e.index}/${e.field}`;
