// What a browser test of the page needs: `brawl serve` on a free port, headless Chromium with
// software WebGL, a page that fails the test on any console error, and screenshots checked to be
// no blank picture. Env: BRAWL_BINARY, BRAWL_CHROMIUM, BRAWL_ARTIFACTS (the screenshots' folder).
import { spawn } from 'node:child_process';
import { accessSync, constants } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import assert from 'node:assert/strict';

export const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const brawl = process.env.BRAWL_BINARY ?? path.join(repo, 'build/default/app/brawl');
export const artifacts = process.env.BRAWL_ARTIFACTS ?? path.join(repo, 'build/artifacts');
export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
export const desktop = { width: 1280, height: 720 };
export const phone = { width: 844, height: 390 };

// puppeteer-core, or null when scripts/web-deps.sh has not installed it.
export async function puppeteerOrNull() {
  try {
    return (await import(path.join(repo, 'web/node_modules/puppeteer-core/lib/esm/puppeteer/puppeteer-core.js'))).default;
  } catch {
    return null;
  }
}

export function findChromium() {
  if (process.env.BRAWL_CHROMIUM) return process.env.BRAWL_CHROMIUM;
  for (const dir of (process.env.PATH ?? '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = path.join(dir, name);
      try { accessSync(p, constants.X_OK); return p; } catch { /* next */ }
    }
  }
  throw new Error('no chromium on PATH (or give BRAWL_CHROMIUM)');
}

// `brawl serve` on a free port with its own home; `url` resolves with its address.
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

// SIGTERM ends the game cleanly; its exit code (0 when all went well).
export async function stopServer(server) {
  if (server.child.exitCode === null && server.child.signalCode === null) {
    const exited = new Promise((r) => server.child.once('exit', r));
    server.child.kill('SIGTERM');
    await Promise.race([exited, sleep(10000)]);
    if (server.child.exitCode === null) server.child.kill('SIGKILL');
  }
  return server.child.exitCode;
}

export async function launchBrowser(puppeteer, profile, extra = []) {
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--no-first-run', `--user-data-dir=${profile}`, ...extra];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: findChromium(), headless: true, args, defaultViewport: desktop });
}

// The page of `url` once it has the game; console errors and page errors go to `problems`.
export async function openPage(browser, url, problems) {
  const page = await browser.newPage();
  page.on('console', (m) => { if (m.type() === 'error') problems.push(`console: ${m.text()}`); });
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  await page.goto(url);
  await page.waitForFunction(() => window.brawl?.model.objects.size > 0, { timeout: 20000 });
  return page;
}

// A screenshot that is no blank picture (its pixels vary).
export async function shoot(page, file) {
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
