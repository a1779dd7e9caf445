// The part of the window the game is drawn in: all of it but the bars shown under the view
// (class "under-view", such as a replay's timeline). A window taller than wide (a phone held
// upright) shows the landscape screen across its width, letterboxed, never squeezed.
export const PORTRAIT_ASPECT = 16 / 9;

export function viewSize() {
  let below = 0;
  for (const bar of document.querySelectorAll('.under-view')) if (!bar.hidden) below += bar.offsetHeight;
  const w = window.innerWidth;
  const h = Math.max(1, window.innerHeight - below);
  if (h <= w) return { w, h, top: 0 };
  const boxed = Math.round(w / PORTRAIT_ASPECT);
  return { w, h: boxed, top: Math.round((h - boxed) / 2) };
}
