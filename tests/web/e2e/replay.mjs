// A recorded jail run replayed in the page: its timeline sought by keys, a drag, its markers and
// its log, the hero where the trace has him, and a take-over that hands the hero to the page.
import { execFileSync } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import assert from 'node:assert/strict';
import { brawl, sleep, startServer, stopServer, openPage, shown, shoot } from './driver.mjs';

// The world position of the object at `path` in the page's model (the game's axes): its local
// pose composed up its parents.
function modelPosition(page, objectPath) {
  return page.evaluate((p) => {
    const { model } = window.brawl;
    const rotate = ([x, y, z], [qx, qy, qz, qw]) => {
      const t = [2 * (qy * z - qz * y), 2 * (qz * x - qx * z), 2 * (qx * y - qy * x)];
      return [x + qw * t[0] + (qy * t[2] - qz * t[1]), y + qw * t[1] + (qz * t[0] - qx * t[2]), z + qw * t[2] + (qx * t[1] - qy * t[0])];
    };
    let o = [...model.objects.values()].find((x) => x.path === p);
    if (!o) return null;
    let v = [0, 0, 0];
    for (; o; o = model.objects.get(o.parent)) {
      v = rotate(v.map((c, i) => c * o.scale[i]), o.rot).map((c, i) => c + o.pos[i]);
    }
    return v;
  }, objectPath);
}

// Focuses the slider and presses `keys` on it, each once its seek has shown; resolves with the
// frame then shown.
async function slide(page, keys) {
  await page.focus('#timeline .slider');
  for (const key of keys) {
    const before = await page.evaluate(() => window.brawl.model.frame);
    await page.keyboard.press(key);
    await page.waitForFunction((f) => window.brawl.model.frame !== f || document.querySelector('#timeline .slider').getAttribute('aria-valuenow') !== String(f), { timeout: 20000 }, before);
  }
  return page.evaluate(() => Number(document.querySelector('#timeline .slider').getAttribute('aria-valuenow')));
}

async function seekTo(page, frame) {
  await page.evaluate((f) => window.brawl.seek(f), frame);
  await page.waitForFunction((f) => window.brawl.model.frame === f, { timeout: 20000 }, frame);
  await sleep(200);  // the overlay lays the snapshot out
}

// `brawl play` records mission 0 of the jail (probes of the hero added to its steps change
// nothing of the run, and put the hero's position in the trace); `serve --replay` shows it.
// The slider's keys seek to the frame the success dialog shows on, seeks back and forth show
// the hero where the trace has it, and a take-over hands the hero to the page's keys.
export async function replayTheJail(browser, home) {
  const file = path.join(home, 'jail.json');
  const traceFile = path.join(home, 'jail.trace');
  execFileSync(brawl, ['play', '--scene', 'Scene', '--mission', '0', '--record', file], { stdio: 'ignore' });
  const rec = JSON.parse(readFileSync(file, 'utf8'));
  for (const at of [1.5, 3, 4.5, 6, 7.5]) rec.steps.push({ at, probe: 'Level/Player' });
  writeFileSync(file, JSON.stringify(rec));
  const server = startServer(home, ['--replay', file, '--trace', traceFile]);
  try {
    const page = await openPage(browser, await server.url);
    const lines = readFileSync(traceFile, 'utf8').trim().split('\n').map((l) => JSON.parse(l));
    const end = lines.at(-1).f;
    const success = lines.find((l) => l.ev === 'active' && l.path.endsWith('Canvas/SuccessPanel') && l.value).f;
    const probes = lines.filter((l) => l.ev === 'probe');
    assert.equal(probes.length, 5);
    const slider = await page.$eval('#timeline .slider', (el) => ({ role: el.getAttribute('role'), min: el.getAttribute('aria-valuemin'),
      max: el.getAttribute('aria-valuemax'), now: el.getAttribute('aria-valuenow'), tab: el.tabIndex, markers: !!el.querySelector('.markers') }));
    assert.deepEqual(slider, { role: 'slider', min: '0', max: String(end), now: '0', tab: 0, markers: true });
    assert.equal(await page.evaluate(() => window.brawl.model.speed), 0, 'a replay opens paused');
    const heights = () => page.evaluate(() => [document.getElementById('view').clientHeight, document.getElementById('timeline').offsetHeight, innerHeight]);
    const [viewHeight, barHeight, windowHeight] = await heights();
    assert.ok(barHeight > 0 && viewHeight + barHeight === windowHeight, `the bar lies under the view (${viewHeight} + ${barHeight} of ${windowHeight})`);

    assert.equal(await slide(page, ['End']), end);
    assert.equal(await slide(page, ['Home', 'ArrowRight', 'PageUp']), 61);
    // A drag along the track seeks to the frame under the pointer.
    const track = await page.$eval('#timeline .track', (el) => { const r = el.getBoundingClientRect(); return { x: r.left, y: r.top + r.height / 2, w: r.width }; });
    await page.mouse.move(track.x + track.w * 0.25, track.y);
    await page.mouse.down();
    await page.mouse.move(track.x + track.w * 0.5, track.y, { steps: 5 });
    await page.mouse.up();
    const half = Math.round(end / 2);
    await page.waitForFunction((f) => Math.abs(window.brawl.model.frame - f) <= 2, { timeout: 20000 }, half);
    await slide(page, ['End', ...Array(end - success).fill('ArrowLeft')]);
    assert.equal(await page.evaluate(() => window.brawl.model.frame), success);
    await sleep(300);
    assert.ok(await shown(page, 'Canvas/SuccessPanel'), `the success dialog shows at frame ${success}`);
    await shoot(page, 'replay_success');
    assert.equal(await slide(page, ['ArrowLeft']), success - 1);
    await sleep(300);
    assert.ok(!(await shown(page, 'Canvas/SuccessPanel')), `no success dialog before frame ${success}`);

    // The timeline marks the success dialog and its marker seeks there; the log lists the run's
    // events, filtered by path, and a click on one shows its frame.
    const marked = await page.$$eval('#timeline .marker', (els) => els.map((el) => [Number(el.dataset.frame), el.dataset.kind]));
    assert.ok(marked.some(([f, k]) => f === success && k === 'result'), `a result marker at frame ${success}: ${JSON.stringify(marked)}`);
    assert.ok(marked.some(([f, k]) => f <= 1 && k === 'scene'), `a scene marker at the start: ${JSON.stringify(marked)}`);
    await seekTo(page, 0);
    await page.click('#timeline .marker[data-kind="result"]');
    await page.waitForFunction((f) => window.brawl.model.frame === f, { timeout: 20000 }, success);
    await seekTo(page, 0);
    await page.keyboard.press('KeyL');
    await page.waitForSelector('#log-panel li');
    await page.type('#log-panel input[type="search"]', 'SuccessPanel');
    await page.waitForFunction(() => {
      const rows = [...document.querySelectorAll('#log-panel li')];
      return rows.length > 0 && rows.every((li) => li.dataset.path.includes('SuccessPanel'));
    }, { timeout: 10000 });
    const row = await page.$('#log-panel li[data-kind="active"][data-path$="Canvas/SuccessPanel"]');
    assert.ok(row, 'the log lists the success dialog shown');
    assert.equal(await row.evaluate((li) => Number(li.dataset.frame)), success);
    await row.click();
    await page.waitForFunction((f) => window.brawl.model.frame === f, { timeout: 20000 }, success);
    await sleep(300);
    await shoot(page, 'replay_log');
    await page.keyboard.press('KeyL');

    // Back and forth: the hero stands where the trace's probe has it. A probe runs in the input
    // stage of its frame, after that frame's physics, so it shows the hero as after that frame or
    // as before it.
    for (const i of [3, 0, 4, 1, 2]) {
      const p = probes[i];
      const near = [];
      for (const f of [p.f - 1, p.f]) {
        await seekTo(page, f);
        const at = await modelPosition(page, 'Level/Player');
        near.push(Math.hypot(...at.map((c, k) => c - p.position[k])));
      }
      assert.ok(Math.min(...near) < 0.01, `frame ${p.f}: the hero is ${near.map((d) => d.toFixed(3))} m from the trace's probe`);
    }
    const moved = Math.hypot(...probes[4].position.map((c, k) => c - probes[0].position[k]));
    assert.ok(moved > 1, `the hero moved ${moved.toFixed(2)} m between the probes`);
    await shoot(page, 'replay_timeline');

    await seekTo(page, probes[1].f);
    await page.click('#timeline [data-control="takeover"]');
    await page.waitForFunction(() => window.brawl.model.role === 'control' && window.brawl.model.replay === null, { timeout: 5000 });
    assert.ok(await page.$eval('#timeline', (el) => el.hidden), 'the timeline goes with the take-over');
    assert.equal((await heights())[0], windowHeight, 'the view takes the whole window again');
    await page.keyboard.down('KeyS');  // the file's stick stays as it was until the page moves its own
    await sleep(200);
    await page.keyboard.up('KeyS');
    await sleep(700);
    const still = await modelPosition(page, 'Level/Player');
    await page.keyboard.down('KeyW');
    await sleep(1500);
    await page.keyboard.up('KeyW');
    const walked = await modelPosition(page, 'Level/Player');
    const far = Math.hypot(...walked.map((c, k) => c - still[k]));
    assert.ok(far > 0.5, `the hero walked ${far.toFixed(2)} m on the page's W key`);
    await page.close();
  } catch (e) {
    throw new Error(`${e.message}\n-- brawl serve --replay said:\n${server.log()}`);
  } finally {
    await stopServer(server);
  }
}
