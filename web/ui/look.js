// How a UI image is drawn when it has no picture of its own: an image left at the default white
// gets a greybox look chosen by what the element is (panel, button, bar, stick), with the white's
// alpha; any other colour is drawn as the game gives it. Pure, for node's test runner.

const BASES = {
  button: [0.2, 0.4, 0.78, 1],
  panel: [0.07, 0.09, 0.16, 0.86],
  health: [0.25, 0.82, 0.3, 1],
  transform: [1, 0.58, 0.1, 1],
  stamina: [1, 0.84, 0.2, 1],
  bar: [0.3, 0.78, 1, 1],
  stick: [1, 1, 1, 0.22],
  knob: [1, 1, 1, 0.6],
};

// The kind of element: `obj` the UI object, `parent` its parent object (or null).
export function lookOf(obj, parent) {
  if (obj.button) return 'button';
  if (obj.types?.includes('Joystick')) return 'stick';
  if (parent?.types?.includes('Joystick')) return 'knob';
  if (obj.name === 'Fill') {
    const bar = `${parent?.name ?? ''}`.toLowerCase();
    for (const kind of ['health', 'transform', 'stamina']) if (bar.includes(kind)) return kind;
    return 'bar';
  }
  return 'panel';
}

// The colour [r, g, b, a] to draw.
export function imageColour(obj, parent) {
  const c = obj.image?.color ?? [1, 1, 1, 1];
  if (c[0] < 1 || c[1] < 1 || c[2] < 1) return c;
  const base = BASES[lookOf(obj, parent)];
  return [base[0], base[1], base[2], base[3] * (c[3] ?? 1)];
}
