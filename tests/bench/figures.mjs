// The cost of the figures in headless Chromium (software GL) at 1280×720 (run on request):
//   node tests/bench/figures.mjs [count]   (default 10)
// A row of people of every role on the stage (tests/web/stage/), drawn for five seconds: the
// draws and triangles of one frame (shadows included) and the frames drawn per second.
import { openStage } from '../web/stage/open.mjs';

const count = Number(process.argv[2] ?? 10);
const stage = await openStage();
if (!stage) throw new Error('the page\'s npm packages are not installed (bash scripts/web-deps.sh)');
const r = await stage.page.evaluate((count) => {
  const roles = ['hero', 'guard', 'thug', 'gangster', 'officer', 'shooter', 'civilian', 'civilian2', 'partner', 'boy'];
  const people = Array.from({ length: count }, (_, i) => ({ role: roles[i % roles.length], x: (i % 10 - 4.5), z: Math.floor(i / 10) * 1.5 }));
  window.stage.set('Scene', people, { pos: [0, 1.9, -8.3] });
  const { renderer } = window.stage.view;
  renderer.info.autoReset = false;
  renderer.info.reset();
  window.stage.frames(1, 1 / 60);
  const one = { calls: renderer.info.render.calls, triangles: renderer.info.render.triangles };
  const start = performance.now();
  let n = 0;
  while (performance.now() - start < 5000) {
    window.stage.frames(1, 1 / 60);
    renderer.getContext().finish();
    n++;
  }
  return { ...one, fps: n / ((performance.now() - start) / 1000) };
}, count);
console.log(`${count} figures: ${r.calls} draws and ${r.triangles} triangles a frame, ${r.fps.toFixed(1)} frames/s`);
await stage.close();
