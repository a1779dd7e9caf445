// The stage (stage.html) in headless Chromium, served from the repository over loopback; null
// when the page's npm packages are not installed.
import { createServer } from 'node:http';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.css': 'text/css', '.json': 'application/json' };

export async function openStage() {
  const puppeteerPath = path.join(repo, 'web/node_modules/puppeteer-core/lib/esm/puppeteer/puppeteer-core.js');
  if (!existsSync(puppeteerPath)) return null;
  const { default: puppeteer } = await import(puppeteerPath);
  const server = createServer((req, res) => {
    const file = path.normalize(path.join(repo, decodeURIComponent(new URL(req.url, 'http://x').pathname)));
    if (!file.startsWith(repo + path.sep) || !existsSync(file)) { res.writeHead(404).end(); return; }
    res.writeHead(200, { 'content-type': TYPES[path.extname(file)] ?? 'application/octet-stream' }).end(readFileSync(file));
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  const home = mkdtempSync(path.join(tmpdir(), 'brawl-stage-'));
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-first-run', '--disable-background-networking',
    '--autoplay-policy=no-user-gesture-required', `--user-data-dir=${path.join(home, 'profile')}`];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: process.env.BRAWL_CHROMIUM ?? '/usr/bin/chromium', headless: true, args,
    defaultViewport: { width: 1280, height: 720 } });
  const page = await browser.newPage();
  const failures = [];
  page.on('pageerror', (e) => failures.push(`page error: ${e.message}`));
  page.on('console', (m) => { if (m.type() === 'error') failures.push(`console: ${m.text()}`); });
  await page.goto(`http://127.0.0.1:${server.address().port}/tests/web/stage/stage.html`);
  await page.waitForFunction(() => !!window.stage, { timeout: 20000 });
  const close = async () => {
    await browser.close();
    server.close();
    rmSync(home, { recursive: true, force: true });
  };
  return { page, failures, close };
}
