// The page of `brawl serve`: the game's screen, speaker and controller.
import { createModel, applyMessage } from './net/protocol.js';
import { Connection } from './net/socket.js';
import { View } from './scene/view.js';
import { Overlay } from './ui/game_ui.js';
import { Controls } from './ui/controls.js';
import { KEY_HELP } from './ui/input_map.js';
import { Sounds } from './audio/sounds.js';
import { mountSettings } from './audio/settings_panel.js';
import { WatchBar } from './ui/watch_bar.js';
import { TimelineBar } from './ui/timeline_bar.js';
import { MarkerStrip } from './ui/markers.js';
import { LogPanel } from './ui/log_panel.js';
import { Inspector } from './ui/inspector.js';
import { DebugMenu, DEBUG_KEY_HELP } from './ui/debug_menu.js';
import { Overlays } from './scene/debug_overlays.js';
import { placeAside } from './ui/aside.js';
import { linkFor } from './ui/links.js';
import { viewSize } from './ui/view_size.js';
import { FreeCamera } from './scene/free_camera.js';
import { Ghosts } from './scene/ghosts.js';
import { PendingEdits, describeEdit, replyTo } from './ui/field_edit.js';
import { ForkPanel } from './ui/fork_panel.js';
import { SaveDialog } from './ui/save_dialog.js';

const $ = (id) => document.getElementById(id);
const token = new URLSearchParams(location.search).get('t') ?? '';
const model = createModel();
const view = new View($('view'));
const sounds = new Sounds();
const overlay = new Overlay($('ui'), { onTap: (at, el) => controls.tap(at, el) });
const scheme = location.protocol === 'https:' ? 'wss:' : 'ws:';
const conn = new Connection(`${scheme}//${location.host}/ws?t=${encodeURIComponent(token)}`, {
  onMessage: receive,
  onState: (state) => {
    $('banner').hidden = state !== 'lost';
    if (state === 'ended') showNotice('The game has ended.');
  },
});
const controls = new Controls({
  send: (msg) => conn.send(msg),
  overlay,
  canSend: () => model.role === 'control',
  onPage: (a) => (a.help ? toggleHelp() : a.log ? toggleLog() : toggleMute()),
});

const watchBar = new WatchBar($('watch-bar'), (msg) => conn.send(msg));
const timeline = new TimelineBar($('timeline'), (msg) => conn.send(msg));
const markers = new MarkerStrip(timeline.markers, (f) => timeline.seek(f));
const forkMarkers = new MarkerStrip(timeline.forkMarkers, (f) => timeline.seek(f), 'fork');
const log = new LogPanel($('log-panel'), { send: (msg) => conn.send(msg), seek: (f) => timeline.seek(f) });

// Looking only, on any page: the inspector, the debug overlays and the free camera.
const overlays = new Overlays(view, $('debug-labels'), (msg) => conn.send(msg));
const inspector = new Inspector($('inspector'), {
  send: (msg) => conn.send(msg), onSelect: (id) => overlays.select(id), onEdit: edit, onSave: (e) => ask({ kind: 'save', edit: e }, saveMessage(e, false)),
});
const freeCamera = new FreeCamera(view, $('view'));
const toggleInspector = () => {
  inspector.toggle();
  $('inspect-button').setAttribute('aria-pressed', String(inspector.open));
};
const debugMenu = new DebugMenu($('debug-menu'), {
  onToggle: (name, on) => (name === 'free' ? freeCamera.toggle(on) : overlays.set(name, on)),
  onInspector: toggleInspector,
});

// Tuning: an edit changes the game at once (live play, the autopilot's run) or waits for a
// replay's fork; "save to content" asks for the diff first. The server answers one request at a
// time; its `error` names the request it refuses, so another message's refusal is not taken for
// the waiting one's.
const ghosts = new Ghosts(view);
const edits = new PendingEdits();
const forkPanel = new ForkPanel(inspector.extra, {
  edits,
  fork: () => ask({ kind: 'fork' }, edits.forkMessage(model.frame)),
  clear: () => ask({ kind: 'clear' }, { t: 'fork', clear: true }),
  seek: (f) => timeline.seek(f),
});
const saveDialog = new SaveDialog($('save-dialog'), {
  confirm: (e) => ask({ kind: 'save', edit: e, confirmed: true }, saveMessage(e, true)),
  cancel: () => { if (waiting?.kind === 'save') waiting = null; },
});
let waiting = null;
function ask(request, msg) {
  waiting = request;
  conn.send(msg);
}
function saveMessage({ id, component, index, field, value }, confirm) {
  return { t: 'save', id, component, index, field, value, confirm };
}

function edit(e) {
  if (model.replay) {
    edits.put(e);
    inspector.note(e, `waits for the fork: ${describeEdit(e).split(' = ')[1]}`, 'pending');
    forkPanel.draw();
    return;
  }
  inspector.note(e, 'sent…', 'pending');
  ask({ kind: 'set', edit: e }, { t: 'set', id: e.id, component: e.component, index: e.index, field: e.field, value: e.value });
}

function answered(ch) {
  const request = waiting;
  const reply = replyTo(request, ch);
  if (!reply) return;
  const answer = reply.answer ?? null;
  const refused = reply.refused ?? null;
  waiting = null;
  if (request.kind === 'set') inspector.note(request.edit, refused ?? `set at frame ${answer.f}`, refused ? 'refused' : 'ok');
  else if (request.kind === 'fork' || request.kind === 'clear') {
    if (refused) forkPanel.refused(refused);
  } else if (request.kind === 'save' && !request.confirmed) {
    if (refused) inspector.note(request.edit, refused, 'refused');
    else saveDialog.ask(request.edit, answer);
  } else if (request.kind === 'save') {
    saveDialog.done(answer, refused);
    if (!refused) inspector.note(request.edit, `saved to ${answer.file}`, 'ok');
  }
}

// The tools a page has: edits where it may change the game or fork a replay, saving where it
// controls a live run or watches a replay.
function allowTools() {
  const editing = model.replay ? 'fork' : model.autopilot || model.role === 'control' ? 'set' : null;
  inspector.allow(editing, !!model.replay || (!model.autopilot && model.role === 'control'));
  forkPanel.show(!!model.replay);
}

function showFork() {
  const f = model.fork;
  const marks = f ? [...f.markers] : [];
  if (f && f.diverge !== null) marks.push([f.diverge, 'diverge', `The runs differ from frame ${f.diverge}`]);
  forkMarkers.show(marks, model.replay?.frames ?? 0);
  document.body.classList.toggle('forked', !!f);
  forkPanel.forked(f);
  ghosts.apply(model);
}

function receive(msg) {
  const ch = applyMessage(model, msg);
  for (const e of ch.errors) console.error(`brawl: ${e}`);
  if (ch.role) {
    document.body.classList.toggle('watching', model.role === 'watch');
    $('watching').hidden = model.role !== 'watch' || model.autopilot || !!model.replay;
  }
  if (ch.speed) {
    const wasShown = [watchBar.on, timeline.on].join();
    watchBar.show(model.autopilot, model.speed);
    timeline.show(model.replay, model.speed, model.fps);
    document.body.classList.toggle('replaying', !!model.replay);
    $('log-button').hidden = !model.replay || !model.runlog;
    if (!model.replay) log.toggle(false);  // a run taken over has no timeline to seek in
    if ([watchBar.on, timeline.on].join() !== wasShown) layoutAll();  // the view makes room for them
  }
  if (ch.role || ch.speed) allowTools();
  if (ch.fork) showFork();
  else if (ch.ghosts || ch.reset) ghosts.apply(model);
  if (ch.reset) edits.follow(model);
  answered(ch);
  if (ch.runlog) {
    markers.show(model.runlog.markers, model.replay?.frames ?? 0);
    log.start(model.runlog, model.fps);
    $('log-button').hidden = !model.replay;
  }
  if (ch.log) log.received(ch.log);
  if (ch.reset) timeline.arrived();
  timeline.showFrame(model.frame);
  log.showFrame(model.frame);
  view.apply(model, ch);
  if (overlay.apply(model, ch)) placeCorner();
  overlays.apply(model, ch);
  inspector.apply(model, ch);
  if (msg.t === 'hello') { overlays.ask(); inspector.reconnected(); }
  if (msg.t === 'inspect') inspector.show(msg);
  if (msg.t === 'navmesh') overlays.showNavmesh(msg);
  if (msg.t === 'debug') overlays.showDebug(msg);
  sounds.observe(model, ch, view);
  for (const u of ch.urls) showLink(u);
  if (ch.notice) showNotice(ch.notice);
  if (ch.reset) document.body.dataset.scene = model.scene;
}

// An address the game opens shows as a small notice with a link a person may follow (a store's
// app address as its web page); it closes by itself after a few seconds or on a tap.
const NOTICE_SECONDS = 6;
let noticeTimer = 0;
function showLink(address) {
  const box = $('notice');
  box.replaceChildren();
  const url = linkFor(address);
  if (url) {
    const a = document.createElement('a');
    a.href = url;
    a.target = '_blank';
    a.rel = 'noopener noreferrer';
    a.textContent = url;
    a.onclick = (e) => e.stopPropagation();
    box.append('Opened: ', a);
  } else {
    box.append('The game asked to open an address this page cannot show.');
  }
  box.hidden = false;
  clearTimeout(noticeTimer);
  noticeTimer = setTimeout(() => { box.hidden = true; }, NOTICE_SECONDS * 1000);
}

function showNotice(text) {
  const box = $('notice');
  clearTimeout(noticeTimer);
  box.replaceChildren(text);
  box.hidden = false;
}

// The page's own buttons go where no control, text or bar of the game's screen lies.
// Panels and backgrounds (drawn images of a quarter of the view or more) do not count.
function placeCorner() {
  const { w, h, top } = viewSize();
  const drawn = (el) => el.classList.contains('button') || el.classList.contains('joystick')
    || el.querySelector(':scope > .label')?.textContent || el.classList.contains('image');
  const taken = [...$('ui').querySelectorAll('.ui')].filter((el) => drawn(el) && el.checkVisibility())
    .map((el) => el.getBoundingClientRect()).filter((r) => r.width * r.height < (w * h) / 4);
  placeAside($('corner'), taken, { left: 0, top, width: w, height: h });
}

function layoutAll() {
  document.body.classList.toggle('portrait', viewSize().top > 0);
  document.body.style.setProperty('--view-top', `${viewSize().top}px`);
  view.resize();
  overlay.layout();
  placeCorner();
}

function toggleHelp() { $('help').hidden = !$('help').hidden; }
function toggleLog() { if (model.replay && model.runlog) log.toggle(); }
function toggleMute() {
  const muted = sounds.toggleMute();
  showMute(muted);
}

function showMute(muted) {
  $('mute').classList.toggle('muted', muted);
  $('mute').setAttribute('aria-pressed', String(muted));
}

function buildHelp() {
  const list = $('help-keys');
  for (const [keys, what] of [...KEY_HELP, ...DEBUG_KEY_HELP]) {
    const dt = document.createElement('dt'); dt.textContent = keys;
    const dd = document.createElement('dd'); dd.textContent = what;
    list.append(dt, dd);
  }
}

for (const type of ['pointerdown', 'keydown', 'touchstart']) {
  window.addEventListener(type, () => sounds.unlock(), { capture: true });
}
window.addEventListener('resize', layoutAll);
$('notice').addEventListener('pointerdown', (e) => { e.stopPropagation(); $('notice').hidden = true; });
$('mute').onclick = (e) => { e.stopPropagation(); toggleMute(); };
$('help-button').onclick = (e) => { e.stopPropagation(); toggleHelp(); };
$('log-button').onclick = (e) => { e.stopPropagation(); toggleLog(); };
$('help').onclick = () => toggleHelp();
$('inspect-button').onclick = (e) => { e.stopPropagation(); toggleInspector(); };
$('debug-button').onclick = (e) => { e.stopPropagation(); debugMenu.toggleShown(); };
// While the inspector is open a click on the view (not a drag of the free camera) selects.
let pressedAt = null;
$('view').addEventListener('pointerdown', (e) => { pressedAt = [e.clientX, e.clientY]; });
$('view').addEventListener('pointerup', (e) => {
  if (!inspector.open || !pressedAt || Math.hypot(e.clientX - pressedAt[0], e.clientY - pressedAt[1]) > 5) return;
  inspector.select(overlays.pick(e.clientX, e.clientY));
});
showMute(sounds.muted);
mountSettings($('corner'), sounds.settings);
buildHelp();
layoutAll();

let last = performance.now();
function frame(now) {
  const dt = Math.min(0.1, (now - last) / 1000);
  last = now;
  controls.tick();
  view.frame(model, dt);
  overlays.frame(model);
  ghosts.frame(model);
  inspector.tick();
  requestAnimationFrame(frame);
}
requestAnimationFrame(frame);
conn.connect();
// For the end-to-end test and curious players: the page's copy of the game, read only, the seek
// of a replay's timeline, and what looks at the game.
window.brawl = { model, view, seek: (frame) => timeline.seek(frame), inspector, overlays, freeCamera, ghosts, edits };
