import { test } from 'node:test';
import assert from 'node:assert/strict';
import { layoutRect, fitScreen, cssBox, screenPoint, stickAxes } from '../../web/ui/layout.js';

const screen = { x: 0, y: 0, w: 1280, h: 720 };
const rect = (amin, amax, pivot, pos, size) => ({ amin, amax, pivot, pos, size });

test('rects from anchors, pivot, position and size', () => {
  const cases = [
    // centred anchor and pivot: the rect sits around the screen's middle, moved by pos
    [rect([0.5, 0.5], [0.5, 0.5], [0.5, 0.5], [10, -20], [100, 50]), { x: 600, y: 315, w: 100, h: 50 }],
    // top-right corner, pivot at the rect's top right, pulled in by pos
    [rect([1, 1], [1, 1], [1, 1], [-20, -20], [200, 80]), { x: 1060, y: 620, w: 200, h: 80 }],
    // bottom-left anchor with a bottom-left pivot
    [rect([0, 0], [0, 0], [0, 0], [30, 40], [120, 120]), { x: 30, y: 40, w: 120, h: 120 }],
    // stretched across the width: size adds to the anchors' span (negative insets)
    [rect([0, 1], [1, 1], [0.5, 1], [0, 0], [-40, 60]), { x: 20, y: 660, w: 1240, h: 60 }],
    // stretched on both axes with an off-centre pivot: the pivot's offset applies between anchors
    [rect([0, 0], [1, 1], [0, 0], [5, 5], [0, 0]), { x: 5, y: 5, w: 1280, h: 720 }],
  ];
  for (const [ui, want] of cases) assert.deepEqual(layoutRect(ui, screen), want, JSON.stringify(ui));
});

test('a child rect is laid out inside its parent, not the screen', () => {
  const parent = layoutRect(rect([1, 0], [1, 0], [1, 0], [0, 0], [400, 300]), screen);
  const child = layoutRect(rect([0.5, 1], [0.5, 1], [0.5, 1], [0, -10], [100, 40]), parent);
  assert.deepEqual(child, { x: 1030, y: 250, w: 100, h: 40 });
  // y up in the game, y down in CSS: 10 units below the parent's top edge
  assert.deepEqual(cssBox(child, parent, 0.5), { left: 75, top: 5, width: 50, height: 20 });
});

test('the screen keeps the reference scale that fits and takes the shape of the window', () => {
  const cases = [
    [640, 360, { scale: 0.5, w: 1280, h: 720 }],     // a 16:9 phone: exactly the reference
    [2340, 1080, { scale: 1.5, w: 1560, h: 720 }],   // a wider phone: more room left and right
    [1280, 1024, { scale: 1, w: 1280, h: 1024 }],    // a squarer desktop: more room above and below
  ];
  for (const [w, h, want] of cases) assert.deepEqual(fitScreen([1280, 720], w, h), want, `${w}x${h}`);
  // A corner-anchored button stays in the wide window's corner.
  const fit = fitScreen([1280, 720], 2340, 1080);
  const corner = layoutRect(rect([1, 0], [1, 0], [1, 0], [-10, 10], [100, 100]), { x: 0, y: 0, w: fit.w, h: fit.h });
  assert.deepEqual(cssBox(corner, { x: 0, y: 0, w: fit.w, h: fit.h }, fit.scale), { left: 2175, top: 915, width: 150, height: 150 });
});

test('a tap in the window lands where the game lays out the element drawn there', () => {
  const fit = fitScreen([1280, 720], 2340, 1080);
  const box = { left: 0, top: 40, width: 2340, height: 1080 };
  const corner = layoutRect(rect([1, 0], [1, 0], [1, 0], [-10, 10], [100, 100]), { x: 0, y: 0, w: fit.w, h: fit.h });
  const css = cssBox(corner, { x: 0, y: 0, w: fit.w, h: fit.h }, fit.scale);
  const p = screenPoint(box.left + css.left + css.width / 2, box.top + css.top + css.height / 2, box, fit);
  assert.deepEqual(p, { x: corner.x + corner.w / 2, y: corner.y + corner.h / 2, w: 1560, h: 720 });
  assert.deepEqual(screenPoint(0, 40 + 1080, box, fit), { x: 0, y: 0, w: 1560, h: 720 }, 'the bottom left corner');
});

test('the joystick reads offsets from its centre, y up, clamped to the unit circle', () => {
  const box = { left: 100, top: 100, width: 200, height: 200 };
  const cases = [[[200, 200], [0, 0]], [[300, 200], [1, 0]], [[200, 150], [0, 0.5]],
                 [[200, 400], [0, -1]], [[400, 400], [Math.SQRT1_2, -Math.SQRT1_2]]];
  for (const [[px, py], want] of cases) {
    const got = stickAxes(px, py, box);
    assert.ok(Math.abs(got[0] - want[0]) < 1e-9 && Math.abs(got[1] - want[1]) < 1e-9, `${px},${py}: ${got}`);
  }
});

test('texts wrap greedily at the width, in the font table the layout test measures with', async () => {
  const { wrapLines, textWidth } = await import('../../web/ui/text_fit.js');
  const metrics = { advance: { a: 0.5, ' ': 0.25 }, fallback: 1 };
  assert.equal(textWidth('aa a', metrics), 1.75);
  assert.equal(textWidth('é', metrics), 1, 'a character the table lacks is measured wide');
  // At size 10 "aa aa" is 22.5 wide: in 22.5 it stays one line, in 22 it breaks at the space.
  assert.deepEqual(wrapLines('aa aa', metrics, 10, 22.5), ['aa aa']);
  assert.deepEqual(wrapLines('aa aa', metrics, 10, 22), ['aa', 'aa']);
  // A word wider than the box keeps its own line; a line break of the game's text stays.
  assert.deepEqual(wrapLines('aaaaaa a\na', metrics, 10, 20), ['aaaaaa', 'a', 'a']);
});
