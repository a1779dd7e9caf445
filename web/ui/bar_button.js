// A bar's button: `control` names it for tests and keys; a click chooses it, never the game.
export function barButton(control, label, text, choose) {
  const b = document.createElement('button');
  b.dataset.control = control;
  b.setAttribute('aria-label', label);
  b.textContent = text;
  b.onclick = (e) => { e.stopPropagation(); choose(control.replace(/^speed\//, '')); };
  return b;
}
