// The inspector's scene tree, built from the page's model: objects that survive scene loads in a
// group of their own, a filter by name, tag or component type, and the rows a collapsed tree
// shows. Pure: node's test runner checks it.
import { activeInHierarchy } from '../net/protocol.js';

function nodeOf(model, id) {
  const o = model.objects.get(id);
  return {
    id, name: o.name, path: o.path, tag: o.tag, layer: o.layer, active: o.active !== false,
    shown: activeInHierarchy(model, id), keeps: o.keeps === true, types: o.types ?? [],
    children: o.children.map((c) => nodeOf(model, c)),
  };
}

// {scene: [root nodes], kept: [root nodes that survive scene loads]}, roots in their order.
export function treeOf(model) {
  const roots = model.roots.filter((id) => model.objects.has(id)).map((id) => nodeOf(model, id));
  return { scene: roots.filter((n) => !n.keeps), kept: roots.filter((n) => n.keeps) };
}

const matches = (n, text) => n.name.toLowerCase().includes(text) || String(n.tag ?? '').toLowerCase().includes(text)
  || n.types.some((t) => t.toLowerCase().includes(text));

// The nodes that match `text` (case-insensitive) and their ancestors; everything when it is blank.
export function filterTree(nodes, text) {
  const want = text.trim().toLowerCase();
  if (!want) return nodes;
  const out = [];
  for (const n of nodes) {
    const children = filterTree(n.children, want);
    if (children.length || matches(n, want)) out.push({ ...n, children });
  }
  return out;
}

// The rows to show, depth first: the children of a collapsed id are left out.
export function visibleRows(nodes, collapsed, depth = 0, out = []) {
  for (const n of nodes) {
    const open = !collapsed.has(n.id);
    out.push({ ...n, depth, open, hasChildren: n.children.length > 0 });
    if (open) visibleRows(n.children, collapsed, depth + 1, out);
  }
  return out;
}
