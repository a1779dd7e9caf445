// The game's UI rects laid out in UI units (y up, origin at the parent's bottom left), and the
// screen's fit into the window. Pure, for node's test runner.

// A rect {x, y, w, h} of `ui` inside `parent` ({x, y, w, h}).
export function layoutRect(ui, parent) {
  const axis = (i, start, span) => {
    const lo = start + ui.amin[i] * span;
    const hi = start + ui.amax[i] * span;
    const size = hi - lo + ui.size[i];
    // The anchor point the pivot is offset from sits between the anchors, at the pivot's fraction.
    const pivotAt = lo + (hi - lo) * ui.pivot[i] + ui.pos[i];
    return [pivotAt - ui.pivot[i] * size, size];
  };
  const [x, w] = axis(0, parent.x, parent.w);
  const [y, h] = axis(1, parent.y, parent.h);
  return { x, y, w, h };
}

// The screen in UI units for a window: the reference scaled to fit, then widened or heightened
// to the window's shape, so corner anchors sit in the window's corners and nothing is cut off.
export function fitScreen(ref, windowW, windowH) {
  const scale = Math.min(windowW / ref[0], windowH / ref[1]);
  return { scale, w: windowW / scale, h: windowH / scale };
}

// CSS box (pixels, y down) of a child rect inside its parent's rect, both in UI units.
export function cssBox(rect, parent, scale) {
  return {
    left: (rect.x - parent.x) * scale,
    top: (parent.y + parent.h - (rect.y + rect.h)) * scale,
    width: rect.w * scale,
    height: rect.h * scale,
  };
}

// A point of the window (pixels, y down) as a tap on the game's screen: UI units, y up, from the
// bottom left of the screen drawn at `box` (the overlay's client box), and the screen's size.
export function screenPoint(px, py, box, fit) {
  const r = (v) => Math.round(v * 100) / 100;
  return { x: r((px - box.left) / fit.scale), y: r(fit.h - (py - box.top) / fit.scale), w: r(fit.w), h: r(fit.h) };
}

// A point on the joystick as its two axes: offset from the centre over the radius, y up, clamped
// to the unit circle.
export function stickAxes(px, py, box) {
  const r = Math.max(1, Math.min(box.width, box.height) / 2);
  let x = (px - (box.left + box.width / 2)) / r;
  let y = -(py - (box.top + box.height / 2)) / r;
  const len = Math.hypot(x, y);
  if (len > 1) { x /= len; y /= len; }
  return [x, y];
}
