// The small menu of the debug overlays and the free camera, each on its own, by a click or a key.
import { typing } from './input_map.js';

const ITEMS = [
  ['colliders', 'Colliders', 'KeyC', 'C'], ['navmesh', 'Nav mesh', 'KeyN', 'N'], ['paths', 'Agent paths', 'KeyB', 'B'],
  ['labels', 'Labels', 'KeyX', 'X'], ['arrow', 'Arrow target', 'KeyG', 'G'], ['free', 'Free camera', 'KeyV', 'V'],
];

export const DEBUG_KEY_HELP = [['I', 'inspector'], ['C N B X G', 'colliders, nav mesh, paths, labels, arrow target'], ['V', 'free camera']];

export class DebugMenu {
  constructor(root, { onToggle, onInspector }) {
    this.root = root;
    this.onToggle = onToggle;
    this.boxes = new Map();
    for (const [name, text, code, key] of ITEMS) {
      const label = document.createElement('label');
      const box = document.createElement('input');
      box.type = 'checkbox';
      box.dataset.overlay = name;
      box.onchange = () => this.onToggle(name, box.checked);
      label.append(box, ` ${text} `);
      const hint = document.createElement('span');
      hint.className = 'keyhint';
      hint.textContent = key;
      label.append(hint);
      root.append(label);
      this.boxes.set(code, box);
    }
    root.addEventListener('pointerdown', (e) => e.stopPropagation());
    window.addEventListener('keydown', (e) => {
      if (e.ctrlKey || e.metaKey || e.altKey || e.repeat || typing(e)) return;
      if (e.code === 'KeyI') { onInspector(); return; }
      if (e.code === 'KeyO') { this.toggleShown(); return; }
      const box = this.boxes.get(e.code);
      if (!box) return;
      box.checked = !box.checked;
      this.onToggle(box.dataset.overlay, box.checked);
    });
  }

  toggleShown() { this.root.hidden = !this.root.hidden; }
}
