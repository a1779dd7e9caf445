// Where the page's own buttons go: the first of a few spots along the view's edges that keeps
// them clear of everything the game draws there. Pure but for the element it moves.

// Spots as fractions of the view and the corner of the group that sits there (l/c/r, t/m/b);
// the groups on the side edges stand as columns, the others as rows.
const SPOTS = [[0, 0.5, 'lm'], [0.5, 0, 'ct'], [0.5, 1, 'cb'], [0.25, 1, 'cb'], [0.75, 1, 'cb'],
  [0.25, 0, 'ct'], [0.75, 0, 'ct'], [1, 0.5, 'rm'], [0, 1, 'lb'], [1, 1, 'rb'], [0, 0, 'lt'], [1, 0, 'rt']];
const MARGIN = 6;
const GAP = 6;

// The box {left, top, width, height, column} of `count` buttons of `size` at a spot of `view`.
export function spotBox([fx, fy, anchor], count, size, view) {
  const column = anchor[1] === 'm';
  const long = count * size + (count - 1) * GAP;
  const [w, h] = column ? [size, long] : [long, size];
  const x = view.left + fx * view.width;
  const y = view.top + fy * view.height;
  const left = anchor[0] === 'l' ? x + MARGIN : anchor[0] === 'r' ? x - w - MARGIN : x - w / 2;
  const top = anchor[1] === 't' ? y + MARGIN : anchor[1] === 'b' ? y - h - MARGIN : y - h / 2;
  return { left, top, width: w, height: h, column };
}

const meets = (a, b) => a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height && b.top < a.top + a.height;

// The first spot where the buttons meet none of the `taken` boxes; the first spot when none is free.
export function freeSpot(taken, count, size, view) {
  for (const spot of SPOTS) {
    const box = spotBox(spot, count, size, view);
    if (!taken.some((t) => meets(t, box))) return box;
  }
  return spotBox(SPOTS[0], count, size, view);
}

// Moves `el` (a fixed flex group of round buttons) to a free spot.
export function placeAside(el, taken, view) {
  const buttons = [...el.children].filter((b) => b.checkVisibility());
  if (!buttons.length) return;
  const box = freeSpot(taken, buttons.length, buttons[0].offsetWidth, view);
  Object.assign(el.style, { left: `${box.left}px`, top: `${box.top}px`, flexDirection: box.column ? 'column' : 'row' });
}
