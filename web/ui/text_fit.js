// The game's texts broken into lines the way the layout test measures them: greedy word wrap at
// the rect's width, each character as wide as the font table says. Pure, for node's test runner.

// The width of `text` in ems.
export function textWidth(text, metrics) {
  let w = 0;
  for (const c of text) w += metrics.advance[c] ?? metrics.fallback;
  return w;
}

// The lines of `text` at font size `size` in a box `width` wide (both in the same units). A word
// wider than the box keeps a line of its own.
export function wrapLines(text, metrics, size, width) {
  const lines = [];
  for (const paragraph of text.split('\n')) {
    let line = '';
    for (const word of paragraph.split(' ')) {
      const next = line ? `${line} ${word}` : word;
      if (line && textWidth(next, metrics) * size > width) {
        lines.push(line);
        line = word;
      } else {
        line = next;
      }
    }
    lines.push(line);
  }
  return lines;
}
