// What the timeline's markers and the log panel show of a replayed run's events, and the log
// pages they ask the server for. Pure: node's test runner checks it.

// Marker kinds in the order the legend lists them, with their colours.
export const MARKER_KINDS = {
  scene: { name: 'Scene loads', color: '#7fb2ff' },
  kill: { name: 'Kills', color: '#ff5a4f' },
  giant: { name: 'Giant form', color: '#b67cff' },
  dialog: { name: 'Dialogs', color: '#ffd21f' },
  result: { name: 'Results', color: '#4fe07a' },
  error: { name: 'Errors', color: '#ff8f1f' },
};

// Events that come every frame or so; the log starts without them and a tick shows them.
export const BUSY_KINDS = ['anim', 'fill', 'material'];

// Markers ([frame, kind, label]) placed along a track `width` pixels wide for a run of `frames`
// frames: those closer than `gap` pixels fold into one spot that lists them all and seeks to the
// first. Each spot: { frame, x (0..1), kind, label, count }.
export function markerSpots(markers, frames, width, gap = 4) {
  const spots = [];
  const last = Math.max(1, frames);
  for (const [frame, kind, label] of [...markers].sort((a, b) => a[0] - b[0])) {
    const x = Math.min(1, Math.max(0, frame / last));
    const prev = spots[spots.length - 1];
    if (prev && (x - prev.x) * width < gap) {
      prev.count += 1;
      prev.labels.push(label);
      if (kindRank(kind) < kindRank(prev.kind)) prev.kind = kind;  // the rarer kind shows
      continue;
    }
    spots.push({ frame, x, kind, count: 1, labels: [label] });
  }
  return spots.map(({ labels, ...s }) => ({ ...s, label: labels.length > 3 ? `${labels.slice(0, 3).join(', ')} and ${labels.length - 3} more` : labels.join(', ') }));
}

function kindRank(kind) {
  const order = ['diverge', 'error', 'result', 'giant', 'dialog', 'kill', 'scene'];
  const i = order.indexOf(kind);
  return i < 0 ? order.length : i;
}

// The log page to ask for: the chosen kinds (all of them: none named), the path filter, from a
// little before the frame shown so the event just passed stays in view.
export function logRequest(filter, frame, fps, limit = 100) {
  const msg = { t: 'log', from: Math.max(0, Math.floor(frame - (fps || 60))), limit };
  const kinds = Object.keys(filter.kinds).filter((k) => filter.kinds[k]);
  if (kinds.length < Object.keys(filter.kinds).length) msg.kinds = kinds.slice(0, 32);
  if (filter.path) msg.path = filter.path.slice(0, 200);
  return msg;
}

// The filter a run's summary starts with: every kind on, the busy ones off.
export function startFilter(kinds) {
  const on = {};
  for (const k of Object.keys(kinds).sort()) on[k] = !BUSY_KINDS.includes(k);
  return { kinds: on, path: '' };
}

// Whether a log page ({from, events}) still covers the frame shown, or a new one is due: the
// frame went back before the page, or past its last event while more may follow.
export function pageCovers(page, frame, limit) {
  if (!page) return false;
  if (frame < page.from) return false;
  const events = page.events;
  if (events.length < limit) return true;  // the page reaches the run's end
  return frame <= events[events.length - 1][0];
}

// The index of the last event at or before the frame shown; -1 when none is.
export function currentRow(events, frame) {
  let at = -1;
  for (let i = 0; i < events.length && events[i][0] <= frame; i++) at = i;
  return at;
}
