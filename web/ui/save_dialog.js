// "Save to content": the change the server would make to the content file, shown as a diff
// before anything is written, with Confirm and Cancel; then what became of it.
import { describeEdit } from './field_edit.js';

const el = (tag, cls, text) => {
  const e = document.createElement(tag);
  if (cls) e.className = cls;
  if (text !== undefined) e.textContent = text;
  return e;
};

// The lines of a unified diff, each with the class its first character gives it.
export function diffLines(diff) {
  return String(diff ?? '').split('\n').filter((l, i, all) => l || i < all.length - 1).map((text) => ({
    text, kind: text.startsWith('+++') || text.startsWith('---') ? 'file' : text.startsWith('@@') ? 'hunk'
      : text.startsWith('+') ? 'add' : text.startsWith('-') ? 'del' : 'same',
  }));
}

export class SaveDialog {
  constructor(root, { confirm, cancel }) {
    this.root = root;
    this.confirm = confirm;  // (edit) => asks the server to write it
    this.cancel = cancel;
    this.edit = null;
    root.addEventListener('keydown', (e) => {
      e.stopPropagation();
      if (e.key === 'Escape') this.close();
    });
    root.addEventListener('pointerdown', (e) => e.stopPropagation());
  }

  // The server's answer to a save not yet confirmed: {file, diff}.
  ask(edit, answer) {
    this.edit = edit;
    const card = el('div', 'card');
    card.append(el('h2', '', 'Save to content'), el('p', 'what', describeEdit(edit)), el('p', 'file', `writes ${answer.file} (a backup is kept beside it):`));
    const lines = diffLines(answer.diff);
    const pre = el('pre', 'diff');
    for (const line of lines) pre.append(el('span', `line ${line.kind}`, `${line.text}\n`));
    card.append(lines.length ? pre : el('p', 'same', 'The file already holds this value: nothing to write.'));
    const buttons = el('div', 'buttons');
    const yes = el('button', 'confirm', 'Confirm');
    yes.disabled = !lines.length;
    yes.onclick = () => { yes.disabled = true; this.confirm(this.edit); };
    const no = el('button', 'cancel', 'Cancel');
    no.onclick = () => this.close();
    buttons.append(yes, no);
    card.append(buttons);
    this.message = el('p', 'message');
    card.append(this.message);
    this.root.replaceChildren(card);
    this.root.hidden = false;
    (lines.length ? yes : no).focus();
  }

  // The file was written, or the save refused (`why`).
  done(answer, why) {
    if (this.root.hidden) return;
    if (why) {
      this.message.textContent = why;
      this.message.className = 'message refused';
      this.root.querySelector('.confirm').disabled = true;
      return;
    }
    this.close();
  }

  close() {
    if (this.root.hidden) return;
    this.root.hidden = true;
    this.root.replaceChildren();
    this.cancel();
  }
}
