// A replay's what-if fork in the inspector: the edits gathered for it (each can be dropped),
// "Fork here" at the frame shown, and once a fork runs, where it starts, where the two runs
// first differ and "Clear fork".
import { describeEdit, editKey } from './field_edit.js';

const el = (tag, cls, text) => {
  const e = document.createElement(tag);
  if (cls) e.className = cls;
  if (text !== undefined) e.textContent = text;
  return e;
};

export class ForkPanel {
  constructor(root, { edits, fork, clear, seek }) {
    this.root = root;
    this.edits = edits;  // PendingEdits
    this.fork = fork;    // () => sends the fork at the frame shown
    this.clear = clear;
    this.seek = seek;
    this.on = false;
    this.state = null;   // the model's fork, or null
    this.waiting = false;
    this.error = '';
  }

  show(on) {
    this.on = on;
    this.draw();
  }

  // The server's answer came (or the fork ended): `state` is {f, diverge, markers} or null.
  forked(state) {
    this.state = state;
    this.waiting = false;
    this.error = '';
    this.draw();
  }

  refused(why) {
    if (!this.waiting) return;
    this.waiting = false;
    this.error = why;
    this.draw();
  }

  draw() {
    this.root.hidden = !this.on || (!this.edits.size && !this.state && !this.error);
    if (this.root.hidden) return;
    const out = [el('div', 'fork-title', 'What-if fork')];
    const list = el('ul', 'fork-edits');
    for (const e of this.edits.list()) {
      const li = el('li', '', describeEdit(e));
      const drop = el('button', 'drop', '×');
      drop.title = 'Drop this edit';
      drop.setAttribute('aria-label', `Drop ${describeEdit(e)}`);
      drop.onclick = () => { this.edits.drop(editKey(e)); this.draw(); };
      li.append(drop);
      list.append(li);
    }
    if (this.edits.size) out.push(list);
    const buttons = el('div', 'fork-buttons');
    const here = el('button', 'fork-here', this.waiting ? 'Forking…' : 'Fork here');
    here.disabled = !this.edits.size || this.waiting;
    here.title = 'Run the replay again from this frame with these edits, and show the other run as ghosts';
    here.onclick = () => {
      this.waiting = true;
      this.error = '';
      this.fork();
      this.draw();
    };
    buttons.append(here);
    if (this.state) {
      const clear = el('button', 'fork-clear', 'Clear fork');
      clear.onclick = () => this.clear();
      buttons.append(clear);
    }
    out.push(buttons);
    if (this.state) {
      const s = this.state;
      const status = el('p', 'fork-status');
      status.append(`Forked at frame ${s.f}; `);
      if (s.diverge === null) status.append('the two runs are the same.');
      else {
        const go = el('button', 'link', `they differ from frame ${s.diverge}`);
        go.onclick = () => this.seek(s.diverge);
        status.append(go, '.');
      }
      out.push(status);
    }
    if (this.error) out.push(el('p', 'edit-note refused', this.error));
    this.root.replaceChildren(...out);
  }
}
