// The inspector panel: the scene tree (filter, collapse, survivors apart) and the selected
// object as the server reports it every few frames. It only reads: any page may use it.
import { treeOf, filterTree, visibleRows } from './inspector_tree.js';
import { formatField, cssColour } from './inspector_fields.js';

const el = (tag, cls, text) => {
  const e = document.createElement(tag);
  if (cls) e.className = cls;
  if (text !== undefined) e.textContent = text;
  return e;
};

// Rebuilding the tree is cheap but not free in a big scene: at most this often.
const TREE_EVERY_MS = 250;

export class Inspector {
  constructor(root, { send, onSelect }) {
    this.root = root;
    this.send = send;
    this.onSelect = onSelect;  // the view outlines the selected object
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
    root.append(head, this.filterBox, this.tree, this.details);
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

  select(id) {
    if (id === this.selected) return;
    this.selected = id || 0;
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
      for (const f of c.fields) {
        const line = this.line(f.name, formatField(f), `${c.type}.${f.name}`);
        line.dataset.kind = f.kind;
        line.dataset.value = JSON.stringify(f.value);
        if (f.kind === 'colour') line.querySelector('.value').style.borderLeft = `10px solid ${cssColour(f.value)}`;
        box.append(line);
      }
      out.push(box);
    });
    this.details.replaceChildren(...out);
    this.details.dataset.frame = String(msg.f);
    this.details.scrollTop = scroll;
  }

  line(name, text, field) {
    const line = el('div', 'field');
    line.dataset.field = field;
    line.append(el('span', 'key', name), el('span', 'value', text));
    return line;
  }
}
