// The shared driver of the page's end-to-end flows: `brawl serve` started and stopped, headless
// Chromium with a page that records what it logs, and a person's eyes and finger on the page's
// UI (what shows, clicks where a button is drawn, screenshots at a desktop's and a phone's size).
// Env: BRAWL_BINARY, BRAWL_CHROMIUM, BRAWL_ARTIFACTS (the screenshots' folder).
import { spawn } from 'node:child_process';
import { accessSync, constants } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import assert from 'node:assert/strict';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
export const brawl = process.env.BRAWL_BINARY ?? path.join(repo, 'build/default/app/brawl');
export const artifacts = process.env.BRAWL_ARTIFACTS ?? path.join(repo, 'build/artifacts');
export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
let puppeteer;
try {
  ({ default: puppeteer } = await import(path.join(repo, 'web/node_modules/puppeteer-core/lib/esm/puppeteer/puppeteer-core.js')));
} catch {
  console.log('e2e skipped: puppeteer-core is not installed (scripts/web-deps.sh installs it)');
  process.exit(77);
}

function findChromium() {
  if (process.env.BRAWL_CHROMIUM) return process.env.BRAWL_CHROMIUM;
  for (const dir of (process.env.PATH ?? '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = path.join(dir, name);
      try { accessSync(p, constants.X_OK); return p; } catch { /* next */ }
    }
  }
  throw new Error('no chromium on PATH (or give BRAWL_CHROMIUM)');
}

// `brawl serve` on a free port with its own empty home; resolves with its address.
export function startServer(home, extra = []) {
  const child = spawn(brawl, ['serve', '--fresh', '--port', '0', ...extra],
    { env: { ...process.env, HOME: home, XDG_DATA_HOME: path.join(home, 'data') }, stdio: ['ignore', 'pipe', 'pipe'] });
  let log = '';
  const url = new Promise((resolve, reject) => {
    const read = (chunk) => {
      log += chunk;
      const m = log.match(/http:\/\/\S+\/\?t=[0-9a-f]{32}/);
      if (m) resolve(m[0]);
    };
    child.stdout.on('data', read);
    child.stderr.on('data', read);
    child.on('exit', (code) => reject(new Error(`brawl serve ended (${code}) before it served:\n${log}`)));
    setTimeout(() => reject(new Error(`brawl serve printed no address in 20 s:\n${log}`)), 20000);
  });
  return { child, url, log: () => log };
}

// SIGTERM ends the game cleanly: exit code 0 (a sanitizer's report at exit would fail it).
export async function stopServer(server) {
  if (server.child.exitCode === null && server.child.signalCode === null) {
    const exited = new Promise((r) => server.child.once('exit', r));
    server.child.kill('SIGTERM');
    await Promise.race([exited, sleep(10000)]);
    if (server.child.exitCode === null) server.child.kill('SIGKILL');
  }
  if (server.child.exitCode !== 0) problems.push(`brawl serve ended with ${server.child.exitCode ?? server.child.signalCode}:\n${server.log()}`);
}

export async function launchBrowser(profile) {
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--no-first-run', `--user-data-dir=${profile}`,
    '--autoplay-policy=no-user-gesture-required'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: findChromium(), headless: true, args, defaultViewport: { width: 1280, height: 720 } });
}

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

// Not blank: the picture's pixels vary (decoded by the browser from the PNG).
export async function shootOnce(page, file) {
  const png = await page.screenshot({ path: file });
  const variance = await page.evaluate(async (b64) => {
    const img = new Image();
    img.src = `data:image/png;base64,${b64}`;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width; c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    let sum = 0; let sq = 0; const n = d.length / 4;
    for (let i = 0; i < d.length; i += 4) { const v = (d[i] + d[i + 1] + d[i + 2]) / 3; sum += v; sq += v * v; }
    return sq / n - (sum / n) ** 2;
  }, Buffer.from(png).toString('base64'));
  assert.ok(variance > 50, `${path.basename(file)} is blank (pixel variance ${variance.toFixed(1)})`);
  console.log(`screenshot ${file} (pixel variance ${variance.toFixed(0)})`);
}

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
