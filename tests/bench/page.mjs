// Figures of the page in headless Chromium against `brawl serve` in the City (run on request):
//   node tests/bench/page.mjs [minutes]   (default 10)
//   node tests/bench/page.mjs --replay FILE [seconds]   (default 30): a recorded run replayed at
//   16×, the frames per second the page draws and the game frames per second it is shown
//   node tests/bench/page.mjs --scenes [seconds] [--shots DIR]   (default 8): the jail fight, the
//   busiest City (mission 2), the Rescue fire and the shop, each at 1280×720 and 844×390 with the autopilot
//   playing: first frame, frames per second, the CPU time a frame takes (SwiftShader draws on the
//   CPU, so this holds on a busy machine), draw calls and triangles per frame (shadow pass
//   included) and shadow-casting meshes; with --shots a screenshot of each into DIR
// Time from opening the page to the first frame drawn of the City, frames per second the page
// draws while the City plays, the round trip of a ping through the page's own socket (the server
// answers after the frame that read it, so an input reaches the game's frame within it), and the
// server's resident memory and the page's JavaScript heap once a minute.
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const brawl = process.env.BRAWL_BINARY ?? path.join(repo, 'build/default/app/brawl');
const replay = process.argv[2] === '--replay' ? path.resolve(process.argv[3]) : null;
const scenes = process.argv[2] === '--scenes';
const shotsAt = process.argv.indexOf('--shots');
const shots = shotsAt > 0 ? path.resolve(process.argv[shotsAt + 1]) : null;
const minutes = Number(process.argv[replay ? 4 : scenes ? 3 : 2]?.replace(/^--.*/, '') || (replay ? 30 : scenes ? 8 : 10));
const { default: puppeteer } = await import(path.join(repo, 'web/node_modules/puppeteer-core/lib/esm/puppeteer/puppeteer-core.js'));
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const home = mkdtempSync(path.join(tmpdir(), 'brawl-page-bench-'));
// `brawl serve` with the given options; resolves with the process and the page's address.
const serve = (extra) => new Promise((resolve, reject) => {
  const child = spawn(brawl, ['serve', '--fresh', '--port', '0', ...extra], { env: { ...process.env, HOME: home }, stdio: ['ignore', 'pipe', 'inherit'] });
  let out = '';
  child.stdout.on('data', (c) => { out += c; const m = out.match(/http:\/\/\S+\/\?t=[0-9a-f]{32}/); if (m) resolve({ child, url: m[0] }); });
  child.on('exit', (code) => reject(new Error(`brawl serve ended (${code})`)));
});
const stop = async (child) => { child.kill('SIGTERM'); await new Promise((r) => child.once('exit', r)); };

const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', '--no-first-run', `--user-data-dir=${path.join(home, 'profile')}`,
  '--enable-precise-memory-info'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: process.env.BRAWL_CHROMIUM ?? '/usr/bin/chromium', headless: true, args,
  defaultViewport: { width: 1280, height: 720 } });
const page = await browser.newPage();
// The page's own socket, kept where the figures can reach it.
await page.evaluateOnNewDocument(() => {
  const Native = window.WebSocket;
  window.WebSocket = class extends Native { constructor(...a) { super(...a); window.__socket = this; } };
});

// CPU seconds the browser's processes of one kind (`gpu-process`, where SwiftShader draws, or
// `renderer`, the page's JavaScript) have used so far: what a frame costs, however busy the machine.
const cpuSeconds = (kind) => {
  const procs = readdirSync('/proc').filter((p) => /^\d+$/.test(p)).map((pid) => {
    try {
      const f = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
      return { pid: Number(pid), ppid: Number(f[1]), ticks: Number(f[11]) + Number(f[12]), cmd: readFileSync(`/proc/${pid}/cmdline`, 'utf8') };
    } catch { return null; }
  }).filter(Boolean);
  const ours = new Set([browser.process().pid]);
  for (let grew = true; grew;) {
    grew = false;
    for (const p of procs) if (!ours.has(p.pid) && ours.has(p.ppid)) { ours.add(p.pid); grew = true; }
  }
  return procs.filter((p) => ours.has(p.pid) && p.cmd.includes(`--type=${kind}`)).reduce((a, p) => a + p.ticks, 0) / 100;
};

const fpsOver = (ms) => page.evaluate((ms) => new Promise((resolve) => {
  let n = 0;
  const start = performance.now();
  const tick = (now) => { n++; if (now - start < ms) requestAnimationFrame(tick); else resolve(n / ((now - start) / 1000)); };
  requestAnimationFrame(tick);
}), ms);

if (scenes) {
  const plays = [['jail fight', 'Scene', 1], ['busiest City', 'City', 2], ['Rescue fire', 'Rescue', 1], ['shop', 'Shop', null]];
  if (shots) mkdirSync(shots, { recursive: true });
  for (const [label, scene, mission] of plays) {
    for (const [w, h] of [[1280, 720], [844, 390]]) {
      const { child, url } = await serve(['--scene', scene, ...(mission === null ? [] : ['--mission', String(mission), '--autopilot'])]);
      await page.setViewport({ width: w, height: h });
      const opened = performance.now();
      await page.goto(url);
      await page.waitForFunction((s) => window.brawl?.model?.scene === s, { timeout: 60000, polling: 'raf' }, scene);
      await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
      const first = performance.now() - opened;
      await sleep(4000);  // the intro's first shot and the hero's entrance
      const [gpu0, js0] = [cpuSeconds('gpu-process'), cpuSeconds('renderer')];
      const fps = await fpsOver(minutes * 1000);
      const frames = fps * minutes;
      const [gpu, js] = [(cpuSeconds('gpu-process') - gpu0) * 1000 / frames, (cpuSeconds('renderer') - js0) * 1000 / frames];
      const drawn = await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => {
        const { renderer, scene: s } = window.brawl.view;
        let casters = 0;
        s.traverseVisible((o) => { if (o.isMesh && o.castShadow) casters++; });
        resolve({ calls: renderer.info.render.calls, triangles: renderer.info.render.triangles, casters });
      })));
      if (shots) await page.screenshot({ path: path.join(shots, `${scene}-${w}x${h}.png`) });
      console.log(`${label} at ${w}×${h}: first frame ${first.toFixed(0)} ms, ${fps.toFixed(1)} frames/s, ` +
        `CPU per frame ${gpu.toFixed(0)} ms drawing + ${js.toFixed(0)} ms page, ${drawn.calls} draw calls, ` +
        `${drawn.triangles} triangles, ${drawn.casters} shadow-casting meshes`);
      await stop(child);
    }
  }
  await browser.close();
  rmSync(home, { recursive: true, force: true });
  process.exit(0);
}

const { child: server, url } = await serve(replay ? ['--replay', replay] : ['--scene', 'City', '--mission', '2']);
const rssMiB = () => {
  const line = readFileSync(`/proc/${server.pid}/status`, 'utf8').split('\n').find((l) => l.startsWith('VmRSS'));
  return Number(line.split(/\s+/)[1]) / 1024;
};

const finish = async () => {
  await browser.close();
  await stop(server);
  rmSync(home, { recursive: true, force: true });
};

if (replay) {
  await page.goto(url);
  await page.waitForFunction(() => window.brawl?.model?.frame >= 0, { timeout: 120000 });
  await page.evaluate(() => window.__socket.send(JSON.stringify({ t: 'speed', x: 16 })));
  await page.waitForFunction(() => window.brawl.model.speed === 16, { timeout: 10000 });
  const f0 = await page.evaluate(() => window.brawl.model.frame);
  const t0 = performance.now();
  const fps = await fpsOver(minutes * 1000);
  const shown = (await page.evaluate(() => window.brawl.model.frame)) - f0;
  const fpsGame = await page.evaluate(() => window.brawl.model.fps);
  console.log(`replay at 16×: page ${fps.toFixed(1)} frames/s drawn; game frames shown ${(shown / ((performance.now() - t0) / 1000)).toFixed(0)}/s ` +
    `(16× of ${fpsGame} fps is ${16 * fpsGame}/s); server RSS ${rssMiB().toFixed(1)} MiB`);
  await finish();
  process.exit(0);
}

const opened = performance.now();
await page.goto(url);
await page.waitForFunction(() => window.brawl?.model?.scene === 'City', { timeout: 60000, polling: 'raf' });
await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
const firstFrame = performance.now() - opened;

const pings = () => page.evaluate(() => new Promise((resolve) => {
  const ws = window.__socket;
  const times = [];
  let n = 0, sentAt = 0;
  const onMessage = (e) => {
    const msg = JSON.parse(e.data);
    if (msg.t !== 'pong' || msg.n !== n) return;
    times.push(performance.now() - sentAt);
    if (times.length === 30) { ws.removeEventListener('message', onMessage); resolve(times); return; }
    setTimeout(send, 37);  // not locked to the server's frame phase
  };
  const send = () => { sentAt = performance.now(); ws.send(JSON.stringify({ t: 'ping', n: ++n })); };
  ws.addEventListener('message', onMessage);
  send();
}));

const heapMiB = async () => {
  const cdp = await page.createCDPSession();
  await cdp.send('HeapProfiler.collectGarbage');
  const { usedSize } = await cdp.send('Runtime.getHeapUsage');
  await cdp.detach();
  return usedSize / 1048576;
};

console.log(`first frame of the City: ${firstFrame.toFixed(0)} ms after opening the page`);
const rtt = (await pings()).sort((a, b) => a - b);
console.log(`ping round trip through the page's socket: median ${rtt[15].toFixed(1)} ms, max ${rtt[29].toFixed(1)} ms ` +
  `(one frame is ${(1000 / 60).toFixed(1)} ms)`);
for (let m = 0; m <= minutes; m++) {
  const fps = await fpsOver(5000);
  console.log(`minute ${m}: page ${fps.toFixed(1)} frames/s, JS heap ${(await heapMiB()).toFixed(1)} MiB, ` +
    `server RSS ${rssMiB().toFixed(1)} MiB, scene ${await page.evaluate(() => window.brawl.model.scene)}`);
  if (m < minutes) await sleep(55000);
}
await finish();
