// The log of a replayed run beside the view: its trace events, filtered by kind and object path,
// following the frame shown; a click on an event seeks there. The server keeps the log; the
// panel asks for the page around the frame shown.
import { currentRow, logRequest, pageCovers, startFilter } from './run_log.js';
import { clock } from './timeline.js';

const LIMIT = 100;
const ASK_EVERY_MS = 250;

export class LogPanel {
  constructor(root, { send, seek }) {
    this.root = root;
    this.send = send;
    this.seek = seek;
    this.filter = null;
    this.page = null;
    this.frame = 0;
    this.fps = 60;
    this.asked = 0;
    this.waiting = false;
    root.innerHTML = `<header><strong>Log</strong> <span class="count" aria-live="polite"></span>
      <button data-control="log/close" aria-label="Close the log">×</button></header>
      <input type="search" data-control="log/path" placeholder="object path contains…" aria-label="Filter by object path">
      <div class="kinds" role="group" aria-label="Event kinds"></div>
      <ol class="events" aria-label="Events"></ol>`;
    this.list = root.querySelector('.events');
    this.count = root.querySelector('.count');
    this.kinds = root.querySelector('.kinds');
    root.querySelector('[data-control="log/close"]').onclick = () => this.toggle(false);
    const path = root.querySelector('[data-control="log/path"]');
    path.oninput = () => { if (this.filter) { this.filter.path = path.value; this.refresh(); } };
  }

  // A run's summary came: its kinds with their counts.
  start(summary, fps) {
    this.fps = fps;
    this.filter = startFilter(summary.kinds ?? {});
    this.kinds.replaceChildren(...Object.entries(summary.kinds ?? {}).sort().map(([kind, n]) => this.kindBox(kind, n)));
    this.refresh();
  }

  kindBox(kind, n) {
    const label = document.createElement('label');
    const box = document.createElement('input');
    box.type = 'checkbox';
    box.checked = this.filter.kinds[kind];
    box.dataset.kind = kind;
    box.onchange = () => { this.filter.kinds[kind] = box.checked; this.refresh(); };
    label.append(box, ` ${kind} (${n})`);
    return label;
  }

  toggle(on = this.root.hidden) {
    this.root.hidden = !on;
    if (on) this.refresh();
  }

  // The frame shown changed: a new page when the one held no longer covers it.
  showFrame(frame) {
    this.frame = frame;
    if (this.root.hidden || !this.filter) return;
    if (!pageCovers(this.page, frame, LIMIT)) this.ask();
    else this.mark();
  }

  refresh() {
    this.page = null;
    this.ask(true);
  }

  ask(now = false) {
    if (!this.filter || this.root.hidden) return;
    const t = performance.now();
    if (!now && (this.waiting || t - this.asked < ASK_EVERY_MS)) return;
    this.asked = t;
    this.waiting = true;
    this.send(logRequest(this.filter, this.frame, this.fps, LIMIT));
  }

  // A page of the log came.
  received(page) {
    this.waiting = false;
    this.page = page;
    this.count.textContent = `${page.total} events`;
    this.list.replaceChildren(...page.events.map((e) => this.row(e)));
    this.mark();
  }

  row([frame, kind, path, text]) {
    const li = document.createElement('li');
    li.dataset.frame = String(frame);
    li.dataset.kind = kind;
    li.dataset.path = path;
    li.tabIndex = 0;
    const cells = [clock(frame, this.fps), kind, path, text].map((t, i) => {
      const span = document.createElement('span');
      span.className = ['time', 'kind', 'path', 'text'][i];
      span.textContent = t;
      return span;
    });
    li.append(...cells);
    li.title = `frame ${frame}`;
    li.onclick = () => this.seek(frame);
    li.onkeydown = (e) => { if (e.key === 'Enter') { e.stopPropagation(); this.seek(frame); } };
    return li;
  }

  mark() {
    if (!this.page) return;
    const at = currentRow(this.page.events, this.frame);
    [...this.list.children].forEach((li, i) => li.classList.toggle('now', i === at));
    this.list.children[at]?.scrollIntoView({ block: 'nearest' });
  }
}
