// The markers of a replayed run along the timeline's track: one button per spot, coloured by
// kind, naming what happened there; a click seeks to it. A fork's run has a strip of its own,
// every marker in the fork's colour (`run` names it), and the frame where the two runs first
// differ is a marker of kind "diverge".
import { MARKER_KINDS, markerSpots } from './run_log.js';

export const FORK_COLOUR = '#3fe6e6';
const DIVERGE = { name: 'The runs differ', color: '#ffffff' };

export class MarkerStrip {
  constructor(root, seek, run = '') {
    this.root = root;
    this.seek = seek;
    this.run = run;  // '' for the replay's own run, 'fork' for the fork's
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
    const kind = s.kind === 'diverge' ? DIVERGE : MARKER_KINDS[s.kind];
    b.className = `marker marker-${s.kind}`;
    b.style.left = `${(s.x * 100).toFixed(3)}%`;
    b.style.background = s.kind === 'diverge' ? DIVERGE.color : this.run === 'fork' ? FORK_COLOUR : kind?.color ?? '#ccc';
    b.dataset.frame = String(s.frame);
    b.dataset.kind = s.kind;
    if (this.run) b.dataset.run = this.run;
    b.title = s.label;
    const whose = this.run === 'fork' && s.kind !== 'diverge' ? 'The fork: ' : '';
    b.setAttribute('aria-label', `${whose}${kind?.name ?? s.kind}: ${s.label}, frame ${s.frame}`);
    b.onpointerdown = (e) => e.stopPropagation();  // a marker is no drag of the slider under it
    b.onclick = (e) => { e.stopPropagation(); this.seek(s.frame); };
    return b;
  }
}
