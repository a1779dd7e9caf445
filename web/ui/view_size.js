// The part of the window the game is drawn in: all of it but the bars shown under the view
// (class "under-view", such as a replay's timeline).
export function viewSize() {
  let below = 0;
  for (const bar of document.querySelectorAll('.under-view')) if (!bar.hidden) below += bar.offsetHeight;
  return { w: window.innerWidth, h: Math.max(1, window.innerHeight - below) };
}
