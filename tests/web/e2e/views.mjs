// Screens looked at without playing them through: a level started from the command line once a
// thing of interest shows, and the first screen on a phone held upright.
import assert from 'node:assert/strict';
import path from 'node:path';
import { sleep, artifacts, startServer, stopServer, openPage, waitShown, waitScene, shootOnce, shoot, startLevel } from './driver.mjs';
import { look } from './play.mjs';

// A level started straight from the command line, looked at once `what` shows (an object's
// path tail) and `seconds` more have passed.
export async function lookAt(browser, home, [sceneName, mission], what, shot, seconds) {
  const server = startServer(home, ['--scene', sceneName, '--mission', String(mission)]);
  try {
    const page = await openPage(browser, await server.url);
    await waitScene(page, sceneName);
    await startLevel(page);
    const start = Date.now();
    while (!(await look(page, [what]))[what]?.visible) {
      assert.ok(Date.now() - start < 30000, `${what} did not show in ${sceneName} in 30 s`);
      await sleep(200);
    }
    await sleep(seconds * 1000);
    await waitShown(page, 'Canvas/Controls/Punch');
    await shoot(page, shot);
    await page.close();
  } finally {
    await stopServer(server);
  }
}

// The first screen on a phone held upright: the landscape screen letterboxed, with the hint.
export async function upright(browser, home) {
  const server = startServer(home);
  try {
    const page = await openPage(browser, await server.url);
    await page.setViewport({ width: 390, height: 844, isMobile: true, hasTouch: true });
    await waitShown(page, 'ConsentPanel/Accept');
    await sleep(800);
    const box = await page.evaluate(() => ({ ui: document.getElementById('ui').getBoundingClientRect().toJSON(),
      hint: document.getElementById('turn').checkVisibility() }));
    assert.ok(box.hint, 'a phone held upright is asked to turn');
    assert.ok(Math.abs(box.ui.width / box.ui.height - 16 / 9) < 0.02, `the screen keeps its landscape shape (${box.ui.width}×${box.ui.height})`);
    await shootOnce(page, path.join(artifacts, 'upright_phone.png'));
    await page.close();
  } finally {
    await stopServer(server);
  }
}
