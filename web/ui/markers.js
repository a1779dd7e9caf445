// The markers of a replayed run along the timeline's track: one button per spot, coloured by
// kind, naming what happened there; a click seeks to it.
import { MARKER_KINDS, markerSpots } from './run_log.js';

export class MarkerStrip {
  constructor(root, seek) {
    this.root = root;
    this.seek = seek;
    this.markers = [];
    this.frames = 0;
    new ResizeObserver(() => this.draw()).observe(root);
  }

  show(markers, frames) {
    this.markers = markers ?? [];
    this.frames = frames;
    this.draw();
  }

  draw() {
    const width = this.root.clientWidth || 600;
    this.root.replaceChildren(...markerSpots(this.markers, this.frames, width).map((s) => this.spot(s)));
  }

  spot(s) {
    const b = document.createElement('button');
    b.className = `marker marker-${s.kind}`;
    b.style.left = `${(s.x * 100).toFixed(3)}%`;
    b.style.background = MARKER_KINDS[s.kind]?.color ?? '#ccc';
    b.dataset.frame = String(s.frame);
    b.dataset.kind = s.kind;
    b.title = s.label;
    b.setAttribute('aria-label', `${MARKER_KINDS[s.kind]?.name ?? s.kind}: ${s.label}, frame ${s.frame}`);
    b.onpointerdown = (e) => e.stopPropagation();  // a marker is no drag of the slider under it
    b.onclick = (e) => { e.stopPropagation(); this.seek(s.frame); };
    return b;
  }
}
