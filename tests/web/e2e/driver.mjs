// The shared driver of the page's end-to-end flows: `brawl serve` started and stopped, headless
// Chromium with a page that records what it logs, and a person's eyes and finger on the page's
// UI (what shows, clicks where a button is drawn, screenshots at a desktop's and a phone's size).
// Env: BRAWL_BINARY, BRAWL_CHROMIUM, BRAWL_ARTIFACTS (the screenshots' folder).
import path from 'node:path';
import assert from 'node:assert/strict';
import * as common from '../browser.mjs';

export { brawl, artifacts, sleep, startServer } from '../browser.mjs';
const { artifacts, sleep } = common;
const puppeteer = await common.puppeteerOrNull();
if (!puppeteer) {
  console.log('e2e skipped: puppeteer-core is not installed (scripts/web-deps.sh installs it)');
  process.exit(77);
}

// SIGTERM ends the game cleanly: exit code 0 (a sanitizer's report at exit would fail it).
export async function stopServer(server) {
  const code = await common.stopServer(server);
  if (code !== 0) problems.push(`brawl serve ended with ${code ?? server.child.signalCode}:\n${server.log()}`);
}

// The sound plays without a gesture: the flows listen to what the page plays.
export const launchBrowser = (profile) => common.launchBrowser(puppeteer, profile, ['--autoplay-policy=no-user-gesture-required']);

export const problems = [];
let lastScene = '';
export async function openPage(browser, url) {
  const page = await browser.newPage();
  // An icon's address may be asked for just as its object goes (the autopilot leaves a menu at
  // 16×): a 404 for an object the page no longer has is that race; for one it has, a fault.
  const failed = (url, what) => {
    const id = Number(/\/img\/(\d+)\//.exec(url ?? '')?.[1]);
    if (!id) return problems.push(what);
    setTimeout(() => page.evaluate((i) => window.brawl.model.objects.has(i), id).catch(() => false)
      .then((alive) => { if (alive) problems.push(`${what} (object ${id} is still there)`); }), 1000);
  };
  page.on('console', (m) => {
    if (m.type() !== 'error') return;
    if (m.text().startsWith('Failed to load resource')) failed(m.location()?.url, `console: ${m.text()} ${m.location()?.url}`);
    else problems.push(`console: ${m.text()}`);
  });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('response', (r) => { if (r.status() >= 400) failed(r.url(), `${r.status()} for ${r.url()}`); });
  if (process.env.BRAWL_E2E_TRACE) {
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    cdp.on('Network.webSocketFrameSent', (e) => { if (!/"stick"/.test(e.response.payloadData)) console.log('sent', e.response.payloadData, 'scene', lastScene); });
    cdp.on('Network.webSocketFrameReceived', (e) => {
      const d = e.response.payloadData;
      if (d.startsWith('{"t":"snapshot"')) lastScene = JSON.parse(d).scene;
      if (d.startsWith('{"t":"error"')) console.log('received', d);
    });
  }
  await page.goto(url);
  await page.waitForFunction(() => window.brawl?.model.objects.size > 0, { timeout: 20000 });
  return page;
}

// The element of a UI object whose path ends with `tail`, when it shows.
const shownSelector = (tail) => `[data-path$="${tail}"]`;
export async function shown(page, tail) {
  return page.evaluate((sel) => [...document.querySelectorAll(sel)].some((el) => el.checkVisibility?.() ?? el.offsetParent !== null), shownSelector(tail));
}
export async function waitShown(page, tail, timeout = 20000) {
  const start = Date.now();
  while (!(await shown(page, tail))) {
    if (Date.now() - start > timeout) throw new Error(`'${tail}' did not show in ${timeout / 1000} s (scene ${await scene(page)})`);
    await sleep(100);
  }
}
export const scene = (page) => page.evaluate(() => window.brawl.model.scene);
export async function waitScene(page, name, timeout = 20000) {
  const start = Date.now();
  while ((await scene(page)) !== name) {
    if (Date.now() - start > timeout) throw new Error(`scene ${name} did not load (still ${await scene(page)})`);
    await sleep(100);
  }
}

// A click where a person would put the finger: the middle of the button as drawn. When another
// element covers that point (the game's own layout overlaps), the press goes to the button itself.
export async function click(page, tail) {
  await waitShown(page, tail);
  const at = await page.evaluate((sel) => {
    const el = [...document.querySelectorAll(sel)].find((e) => e.checkVisibility());
    const r = el.getBoundingClientRect();
    const x = r.left + r.width / 2;
    const y = r.top + r.height / 2;
    const top = document.elementFromPoint(x, y);
    if (el.contains(top)) return { x, y };
    el.dispatchEvent(new PointerEvent('pointerdown', { bubbles: true, clientX: x, clientY: y }));
    return { covered: top?.closest('[data-path]')?.dataset.path ?? top?.tagName };
  }, shownSelector(tail));
  if (at.covered) console.log(`note: '${tail}' is covered by '${at.covered}' on screen; pressed it directly`);
  else await page.mouse.click(at.x, at.y);
}

// Not blank: the picture's pixels vary.
export const shootOnce = common.shoot;

// The page's own buttons (sound, help) lie clear of every control the game shows.
async function cornerClear(page, where) {
  const hits = await page.evaluate(() => {
    const meets = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
    const mine = [...document.querySelectorAll('#corner button')].filter((b) => b.checkVisibility()).map((b) => b.getBoundingClientRect());
    return [...document.querySelectorAll('.ui.button, .ui.joystick')].filter((el) => el.checkVisibility())
      .filter((el) => mine.some((r) => meets(r, el.getBoundingClientRect()))).map((el) => el.dataset.path);
  });
  assert.deepEqual(hits, [], `the page's buttons cover the game's at ${where}`);
}

// The screen as it stands, at 1280×720 and at a phone's 844×390 (`name`_phone).
const desktop = { width: 1280, height: 720 };
export const phone = { width: 844, height: 390 };
export async function shoot(page, name) {
  await cornerClear(page, `${name} (1280×720)`);
  await shootOnce(page, path.join(artifacts, `${name}.png`));
  await page.setViewport(phone);
  await sleep(400);  // laid out again and drawn at the new size
  await cornerClear(page, `${name} (844×390)`);
  await shootOnce(page, path.join(artifacts, `${name}_phone.png`));
  await page.setViewport(desktop);
  await sleep(300);
}

// A level opens with its Play dialog over the view; a person taps it to begin.
export async function startLevel(page) {
  await click(page, 'CAdd/PlayButton');
  const start = Date.now();
  while (await shown(page, 'Level/Canvas/CAdd')) {
    assert.ok(Date.now() - start < 15000, "the level's Play dialog stayed after Play");
    await sleep(100);
  }
}
