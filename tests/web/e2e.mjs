// The page against the real game in headless Chromium: through consent, menus, shop, level and
// mission lists into the jail, mission 0 played with the page's controls until it is won, then
// back to the level list and into the City, whose mission 1 is played the same way with the hero
// on screen; every screen shot at 1280×720 and at a phone's 844×390 (and the menu held upright),
// the page's own buttons clear of the game's on each; the
// autopilot watched at 16×, paused, stepped and taken over; a jail guard inspected (picked in the
// view and in the tree, its health read) with the collider and navigation mesh overlays drawn;
// and a recorded jail run replayed on its timeline, sought by the slider's keys, a drag, its
// markers and its log, and taken over.
// Env: BRAWL_BINARY, BRAWL_CHROMIUM, BRAWL_ARTIFACTS (the screenshots' folder).
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, rmSync, accessSync, constants, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import assert from 'node:assert/strict';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const brawl = process.env.BRAWL_BINARY ?? path.join(repo, 'build/default/app/brawl');
const artifacts = process.env.BRAWL_ARTIFACTS ?? path.join(repo, 'build/artifacts');
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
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
function startServer(home, extra = []) {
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
async function stopServer(server) {
  if (server.child.exitCode === null && server.child.signalCode === null) {
    const exited = new Promise((r) => server.child.once('exit', r));
    server.child.kill('SIGTERM');
    await Promise.race([exited, sleep(10000)]);
    if (server.child.exitCode === null) server.child.kill('SIGKILL');
  }
  if (server.child.exitCode !== 0) problems.push(`brawl serve ended with ${server.child.exitCode ?? server.child.signalCode}:\n${server.log()}`);
}

async function launchBrowser(profile) {
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--no-first-run', `--user-data-dir=${profile}`,
    '--autoplay-policy=no-user-gesture-required'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: findChromium(), headless: true, args, defaultViewport: { width: 1280, height: 720 } });
}

const problems = [];
let lastScene = '';
async function openPage(browser, url) {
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
async function shown(page, tail) {
  return page.evaluate((sel) => [...document.querySelectorAll(sel)].some((el) => el.checkVisibility?.() ?? el.offsetParent !== null), shownSelector(tail));
}
async function waitShown(page, tail, timeout = 20000) {
  const start = Date.now();
  while (!(await shown(page, tail))) {
    if (Date.now() - start > timeout) throw new Error(`'${tail}' did not show in ${timeout / 1000} s (scene ${await scene(page)})`);
    await sleep(100);
  }
}
const scene = (page) => page.evaluate(() => window.brawl.model.scene);
async function waitScene(page, name, timeout = 20000) {
  const start = Date.now();
  while ((await scene(page)) !== name) {
    if (Date.now() - start > timeout) throw new Error(`scene ${name} did not load (still ${await scene(page)})`);
    await sleep(100);
  }
}

// A click where a person would put the finger: the middle of the button as drawn. When another
// element covers that point (the game's own layout overlaps), the press goes to the button itself.
async function click(page, tail) {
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
async function shootOnce(page, file) {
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
const phone = { width: 844, height: 390 };
async function shoot(page, name) {
  await cornerClear(page, `${name} (1280×720)`);
  await shootOnce(page, path.join(artifacts, `${name}.png`));
  await page.setViewport(phone);
  await sleep(400);  // laid out again and drawn at the new size
  await cornerClear(page, `${name} (844×390)`);
  await shootOnce(page, path.join(artifacts, `${name}_phone.png`));
  await page.setViewport(desktop);
  await sleep(300);
}

// Where things are, as a person sees them on the screen: world positions (the game's axes).
function look(page, tails) {
  return page.evaluate((names) => {
    const { model, view } = window.brawl;
    const out = {};
    const v = new view.camera.position.constructor();
    for (const tail of names) {
      const node = [...view.nodes.values()].find((n) => (n.obj.path === tail || n.obj.path.endsWith(`/${tail}`)) && n.group.visible);
      if (!node) continue;
      let visible = true;
      for (let o = node.group; o; o = o.parent) visible &&= o.visible;
      node.group.getWorldPosition(v);
      out[tail] = { pos: [v.x, v.y, -v.z], visible, state: node.obj.anim?.state ?? null };
    }
    // The hero walks as the game's main camera looks (the stick is relative to it).
    const main = [...view.nodes.values()].find((n) => n.obj.tag === 'MainCamera' && n.group.visible)?.group;
    const q = main ? main.getWorldQuaternion(new view.camera.quaternion.constructor()) : view.camera.quaternion;
    const f = new view.camera.position.constructor(0, 0, -1).applyQuaternion(q);
    out.camera = [f.x, f.y, -f.z];
    out.scene = model.scene;
    return out;
  }, tails);
}

// The thumb on the on-screen joystick: held at the stick's centre plus `dir` (x right, y up) of
// its radius; null lifts it. Where the game's layout covers the stick, the touch goes to the
// stick itself. (The HUD showing is checked where the fight's screenshot is taken.)
async function thumb(page, dir, state) {
  if (!dir && !state.down) return;
  const r = await page.evaluate((d, down) => {
    const el = [...document.querySelectorAll('.joystick')].find((e) => e.checkVisibility());
    if (!el) return null;
    const b = el.getBoundingClientRect();
    const c = { x: b.left + b.width / 2, y: b.top + b.height / 2, r: Math.min(b.width, b.height) / 2 };
    const covered = !el.contains(document.elementFromPoint(c.x, c.y));
    if (covered) {
      const at = d ? { clientX: c.x + d[0] * c.r * 0.9, clientY: c.y - d[1] * c.r * 0.9 } : { clientX: c.x, clientY: c.y };
      const init = { bubbles: true, pointerId: 7, pointerType: 'touch', ...at };
      if (d && !down) el.dispatchEvent(new PointerEvent('pointerdown', init));
      window.dispatchEvent(new PointerEvent(d ? 'pointermove' : 'pointerup', init));
    }
    return { ...c, covered };
  }, dir, state.down);
  if (!r) {
    // The game hides its controls as a mission ends, before its dialog shows: the thumb lifts.
    if (state.mouse) await page.mouse.up();
    state.down = state.mouse = false;
    return;
  }
  if (!r.covered) {
    if (!dir) { await page.mouse.up(); state.down = state.mouse = false; return; }
    if (!state.down) { await page.mouse.move(r.x, r.y); await page.mouse.down(); state.mouse = true; }
    await page.mouse.move(r.x + dir[0] * r.r * 0.9, r.y - dir[1] * r.r * 0.9);
  }
  state.down = !!dir;
}

// The stick direction that walks from the hero (seen at `hero`) towards `target` as the camera looks.
function steer(seen, hero, target) {
  const from = seen[hero].pos;
  const d = [target[0] - from[0], target[2] - from[2]];
  const len = Math.hypot(d[0], d[1]);
  const f = [seen.camera[0], seen.camera[2]];
  const fl = Math.hypot(f[0], f[1]) || 1;
  const ahead = [f[0] / fl, f[1] / fl];
  const right = [ahead[1], -ahead[0]];
  return { distance: len, dir: [(d[0] * right[0] + d[1] * right[1]) / len, (d[0] * ahead[0] + d[1] * ahead[1]) / len] };
}

// Whether the level's play camera (the one tagged "MainCamera") is the one that shows the scene.
function playCameraShows(page) {
  return page.evaluate(() => {
    const { model } = window.brawl;
    return !!model.cam && model.objects.get(model.cam.id)?.tag === 'MainCamera';
  });
}

// Whether the hero's middle is inside the page's view and no game button covers it.
function heroOnScreen(page, hero) {
  return page.evaluate((p) => {
    const { view } = window.brawl;
    const node = [...view.nodes.values()].find((n) => n.obj.path === p && n.group.visible);
    if (!node) return false;
    const v = node.group.getWorldPosition(new view.camera.position.constructor());
    const s = v.setY(v.y + 0.3).project(view.camera);
    return Math.abs(s.x) < 1 && Math.abs(s.y) < 1 && s.z < 1;
  }, hero);
}

// A mission played to its success dialog as a person plays it: the stick towards the first foe
// still standing (else the first place shown), the punch key (`punch`: J the controller punch, 1
// the first of the six melee buttons) within reach and the giant (key T) when offered; the hero is
// on screen at every look. `fight` names the screenshot of the first blow, or with `shotOnFall`
// of the first foe down (where a foe hits back hard, a hero standing still for the pictures loses).
async function playToWin(page, { mission, hero, foes, places = [], fight, punch = 'KeyJ', every = 250, shotOnFall = false }) {
  const stick = { down: false };
  const start = Date.now();
  let fightShot = false;
  let lastPunch = 0;
  let lastReport = 0;
  let looks = 0;
  let lost = 0;
  while (Date.now() - start < 360000) {
    if (await shown(page, 'Canvas/SuccessPanel')) break;
    if (await shown(page, 'Canvas/RateUsPanel')) { await thumb(page, null, stick); await click(page, 'RateUsPanel/Later'); continue; }
    if (await shown(page, 'Canvas/FailedPanel')) {
      // Lost, as a person may lose a fight: the failure dialog's Restart plays the mission again.
      assert.ok(++lost < 3, `${mission} was lost ${lost} times`);
      console.log(`${mission}: lost, restarted`);
      await thumb(page, null, stick);
      if (lost === 1) await shoot(page, `${fight}_lost`);
      await click(page, 'FailedPanel/Restart');
      await startLevel(page);
      continue;
    }
    const seen = await look(page, [hero, ...foes, ...places]);
    if (!seen[hero]) { await sleep(100); continue; }
    const down = (f) => /dead|death/i.test(f?.state ?? '');
    if (shotOnFall && !fightShot && foes.some((f) => seen[f]?.visible && down(seen[f]))) {
      await thumb(page, null, stick);
      await shoot(page, fight);
      fightShot = true;
    }
    const foe = foes.map((f) => seen[f]).find((f) => f?.visible && !down(f));
    const place = places.map((p) => seen[p]).find((p) => p?.visible);
    const target = foe ?? place;
    if (!target) { await thumb(page, null, stick); await sleep(100); continue; }
    const s = steer(seen, hero, target.pos);
    // A cutscene or an opening shot (another camera than the level's main one) shows what it
    // shows; through the play camera the hero is on the screen.
    if (Date.now() - lastReport > 5000 && await playCameraShows(page)) {
      lastReport = Date.now();
      ++looks;
      assert.ok(await heroOnScreen(page, hero), `${mission}: the hero is off the screen (at ${seen[hero].pos.map((v) => v.toFixed(1))})`);
      console.log(`${mission}: ${foe ? 'fighting' : 'walking'}, ${s.distance.toFixed(1)} m away, hero at ${seen[hero].pos.map((v) => v.toFixed(1))}`);
    }
    if (s.distance > (foe ? 0.8 : 0.4)) await thumb(page, s.dir, stick);
    else await thumb(page, null, stick);
    if (foe && s.distance < 2.5 && Date.now() - lastPunch > every) {
      lastPunch = Date.now();
      await page.keyboard.press(punch);
      if (await shown(page, 'Controls/Transform')) await page.keyboard.press('KeyT');
      if (!fightShot && !shotOnFall) {
        await waitShown(page, 'Canvas/Controls/Punch1', 10000);
        await thumb(page, null, stick);
        await shoot(page, fight);
        fightShot = true;
      }
    }
    await sleep(60);
  }
  await thumb(page, null, stick);
  assert.ok(await shown(page, 'Canvas/SuccessPanel'), `${mission} was not won in 6 minutes`);
  assert.ok(fightShot, `the fight of ${mission} was never shot`);
  assert.ok(looks > 0, `${mission} was never looked at`);
}

// In play the page shows only its sound buttons (mute, and the volumes and reduced motion) and
// help; the inspector and overlays are for watching (their keys still open them).
async function onlySoundAndHelp(page) {
  const shownButtons = await page.$$eval('#corner button', (bs) => bs.filter((b) => b.checkVisibility()).map((b) => b.id));
  assert.deepEqual(shownButtons, ['mute', 'help-button', 'settings-button']);
}

// "Rate us" and "More games" make the game open a store's address: the page tells of it in a
// small notice with a link to the store's web page, away from the menu's buttons, that closes by
// itself after a few seconds or on a tap; the page stays where it is.
async function addressesShowAsLinks(page) {
  const before = page.url();
  const notice = async () => page.$eval('#notice', (el) => ({ text: el.textContent, links: [...el.querySelectorAll('a')].map((a) => a.href),
    box: el.getBoundingClientRect().toJSON() }));
  await click(page, 'Canvas/FeedBack');
  await page.waitForSelector('#notice:not([hidden])', { timeout: 10000 });
  const rate = await notice();
  assert.deepEqual(rate.links, ['https://play.google.com/store/apps/details?id=com.brawl.game']);
  const covered = await page.evaluate((n) => [...document.querySelectorAll('.ui.button')].filter((el) => el.checkVisibility())
    .filter((el) => { const r = el.getBoundingClientRect(); return r.left < n.right && n.left < r.right && r.top < n.bottom && n.top < r.bottom; })
    .map((el) => el.dataset.path), rate.box);
  assert.deepEqual(covered, [], 'the notice covers buttons');
  await shoot(page, 'main_menu_link');
  await page.waitForSelector('#notice[hidden]', { timeout: 10000 });
  await click(page, 'Canvas/MoreGames');
  await page.waitForSelector('#notice:not([hidden])', { timeout: 10000 });
  assert.match((await notice()).links[0], /^https:\/\/play\.google\.com\/store\/search\?q=pub%3ABrawl/);
  await page.click('#notice', { offset: { x: 4, y: 4 } });
  await page.waitForSelector('#notice[hidden]', { timeout: 2000 });
  assert.equal(page.url(), before, 'the page navigated by itself');
}

// A second page watches: it says so, shows the same scene and its keys and clicks send nothing
// (the server would refuse them, which the page logs as an error).
async function watcherSendsNothing(page) {
  const watcher = await openPage(page.browser(), page.url());
  assert.equal(await watcher.evaluate(() => window.brawl.model.role), 'watch');
  assert.ok(await watcher.$eval('#watching', (el) => !el.hidden), 'the watching page says "watching"');
  assert.equal(await scene(watcher), await scene(page));
  for (const key of ['Digit1', 'Enter', 'KeyW']) await watcher.keyboard.press(key);
  await watcher.mouse.click(640, 360);
  await sleep(500);
  assert.equal(await scene(page), 'MainMenu', 'the watcher moved the game');
  await watcher.close();
  await sleep(300);
}

async function throughMenus(page) {
  await waitShown(page, 'ConsentPanel/Accept');
  await sleep(500);
  await shoot(page, 'consent');
  await click(page, 'ConsentPanel/Accept');
  await waitScene(page, 'MainMenu');
  await waitShown(page, 'Canvas/Play');
  await sleep(500);
  await shoot(page, 'main_menu');
  await addressesShowAsLinks(page);
  await click(page, 'Canvas/Privacy');
  await waitShown(page, 'Canvas/PrivacyClose');
  await shoot(page, 'privacy');
  await click(page, 'Canvas/PrivacyClose');
  await watcherSendsNothing(page);
  await click(page, 'Canvas/Play');
  await waitScene(page, 'Shop');
  await sleep(500);
  await shoot(page, 'shop');
  await click(page, 'Canvas/Play');
  await waitScene(page, 'LevelSelect');
  await sleep(500);
  await shoot(page, 'level_list');
  await click(page, 'Scroll/Level1');
  await waitScene(page, 'MissionSelect');
  await sleep(500);
  await shoot(page, 'mission_list');
  await click(page, 'Missions/Mission1');
  await waitScene(page, 'Scene');
  await waitShown(page, 'CAdd/PlayButton');
  await sleep(500);
  await shoot(page, 'jail_opening');
  await startLevel(page);
  await onlySoundAndHelp(page);
}

// Jail mission 0 from its opening: out of the cell to the gate, then the guard; paused once on the way.
async function playJailMissionZero(page) {
  await sleep(3500);  // the opening shot hands over to the mission
  await shoot(page, 'jail_play');
  await click(page, 'Canvas/PauseBtn');
  await waitShown(page, 'PausedPanel/Resume');
  await shoot(page, 'jail_paused');
  await click(page, 'PausedPanel/Resume');
  await playToWin(page, { mission: 'jail mission 0', hero: 'Level/Player', foes: ['Missions/Mission0/Guard'],
    places: ['Missions/Mission0/CellGate'], fight: 'jail_fight' });
  await sleep(500);
  await shoot(page, 'jail_won');
}

// From the won jail mission to the menu, back to the level list and into the City, which plays
// the mission the success opened (1); played to its success dialog with the hero on screen.
async function playCityMissionOne(page) {
  await click(page, 'SuccessPanel/Main');
  await waitScene(page, 'MissionSelect');
  await click(page, 'Canvas/Back');
  await waitScene(page, 'LevelSelect');
  await click(page, 'Scroll/Level2');
  await waitScene(page, 'City');
  await startLevel(page);
  await waitShown(page, 'Canvas/Controls/Punch');
  await sleep(1500);
  assert.ok(await heroOnScreen(page, 'Player'), 'the City opens with the hero on screen');
  await shoot(page, 'city_play');
  const gangsters = [1, 2, 3, 4, 5].map((i) => `Gangster${i}`);
  await playToWin(page, { mission: 'City mission 1', hero: 'Player', foes: gangsters, fight: 'city_fight', punch: 'Digit1', every: 150,
    shotOnFall: true });
  await sleep(500);
  await shoot(page, 'city_won');
}

// The first screen on a phone held upright: the landscape screen letterboxed, with the hint.
async function upright(browser, home) {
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

// A level opens with its Play dialog over the view; a person taps it to begin.
async function startLevel(page) {
  await click(page, 'CAdd/PlayButton');
  const start = Date.now();
  while (await shown(page, 'Level/Canvas/CAdd')) {
    assert.ok(Date.now() - start < 15000, "the level's Play dialog stayed after Play");
    await sleep(100);
  }
}

// A level started straight from the command line, looked at once `what` shows (an object's
// path tail) and `seconds` more have passed.
async function lookAt(browser, home, [sceneName, mission], what, shot, seconds) {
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

// `--autopilot`: the page watches with the speed bar; its 16× button speeds the run up, Space
// pauses it, `.` steps one frame and "Take over" hands the run to the page.
async function watchTheAutopilot(browser, home) {
  const server = startServer(home, ['--autopilot']);
  try {
    const page = await openPage(browser, await server.url);
    assert.deepEqual(await page.evaluate(() => [window.brawl.model.role, window.brawl.model.autopilot]), ['watch', true]);
    await page.click('[data-control="speed/16"]');
    await page.waitForFunction(() => window.brawl.model.speed === 16, { timeout: 5000 });
    assert.equal(await page.$eval('[data-control="speed/16"]', (b) => b.getAttribute('aria-pressed')), 'true');
    await page.keyboard.press('Space');
    await page.waitForFunction(() => window.brawl.model.speed === 0, { timeout: 5000 });
    await sleep(500);  // the frame the run paused on reaches the page
    const paused = await page.evaluate(() => window.brawl.model.frame);
    await page.keyboard.press('Period');
    await page.waitForFunction((f) => window.brawl.model.frame === f + 1, { timeout: 5000 }, paused);
    await shoot(page, 'autopilot_paused');
    await page.click('[data-control="takeover"]');
    await page.waitForFunction(() => window.brawl.model.role === 'control' && !window.brawl.model.autopilot, { timeout: 5000 });
    assert.ok(await page.$eval('#watch-bar', (el) => el.hidden), 'the speed bar goes with the take-over');
    await page.close();
  } catch (e) {
    throw new Error(`${e.message}\n-- brawl serve --autopilot said:\n${server.log()}`);
  } finally {
    await stopServer(server);
  }
}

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
async function replayTheJail(browser, home) {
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

// The inspector and the debug overlays in the jail: a click on a guard in the view selects it and
// its health (HealthManager's hp of HP) reads as its bar shows it; the tree selects too; the
// collider overlay, and the navigation mesh with the agents' paths from the free camera, draw.
async function inspectTheJail(browser, home) {
  const server = startServer(home, ['--scene', 'Scene', '--mission', '1']);
  const guard = 'Missions/Mission1/GuardA';
  try {
    const page = await openPage(browser, await server.url);
    await waitScene(page, 'Scene');
    await startLevel(page);
    const start = Date.now();
    while (!(await look(page, [guard]))[guard]?.visible) {
      assert.ok(Date.now() - start < 30000, `${guard} did not show in 30 s`);
      await sleep(200);
    }
    await page.keyboard.press('KeyI');
    await page.waitForSelector('#inspector:not([hidden]) .row[data-path="Level/Player"]', { timeout: 5000 });
    // Where a person sees the guard: a point of its figure on the screen that no button covers,
    // once the level's opening camera has come round to it.
    const seeGuard = () => page.evaluate((p) => {
      const { view, overlays } = window.brawl;
      const node = [...view.nodes.values()].find((n) => n.obj.path === p);
      const v = node.group.getWorldPosition(new view.camera.position.constructor());
      const tried = [];
      for (const up of [1, 1.3, 0.7, 1.6, 0.4]) {
        const s = v.clone().setY(v.y + up).project(view.camera);
        const x = ((s.x + 1) / 2) * window.innerWidth;
        const y = ((1 - s.y) / 2) * window.innerHeight;
        const top = document.elementFromPoint(x, y);
        const picked = overlays.pick(x, y);
        if (top === view.renderer.domElement && picked === node.obj.id) return { x, y };
        tried.push(`(${x.toFixed(0)}, ${y.toFixed(0)}): ${top?.closest('[data-path]')?.dataset.path ?? top?.id ?? top?.tagName}, picks ${picked}`);
      }
      return { tried };
    }, guard);
    let at = await seeGuard();
    for (const t0 = Date.now(); at.tried && Date.now() - t0 < 15000; at = await seeGuard()) await sleep(200);
    assert.ok(!at.tried, `no point of the guard on the screen shows it uncovered: ${at.tried}`);
    await page.mouse.click(at.x, at.y);
    const selected = () => page.$eval('#inspector .details .path', (e) => e.dataset.path).catch(() => null);
    const waitSelected = async (path) => {
      const t0 = Date.now();
      while ((await selected()) !== path) {
        assert.ok(Date.now() - t0 < 5000, `the inspector shows ${await selected()}, not ${path}`);
        await sleep(100);
      }
    };
    await waitSelected(guard);
    assert.ok(await page.evaluate(() => !!window.brawl.overlays.outline), 'the selected guard is outlined');
    const health = await page.evaluate((p) => {
      const value = (f) => JSON.parse(document.querySelector(`#inspector [data-field="${f}"]`).dataset.value);
      const { model } = window.brawl;
      const bar = [...model.objects.values()].find((o) => o.path === `${p}/HealthBar/Fill`);
      return { hp: value('HealthManager.hp'), max: value('HealthManager.HP'), bar: bar.image.fill };
    }, guard);
    assert.equal(health.max, 4, 'the guard has the 4 hit points of its template');
    assert.ok(health.hp > 0 && health.hp <= health.max, `hp ${health.hp} of ${health.max}`);
    assert.ok(Math.abs(health.hp / health.max - health.bar) < 1e-3, `health ${health.hp}/${health.max} but the bar shows ${health.bar}`);
    console.log(`inspector: ${guard} has ${health.hp} of ${health.max} hit points (fraction ${health.hp / health.max})`);
    await page.$eval('#inspector [data-component="HealthManager"]', (e) => e.scrollIntoView({ block: 'start' }));
    await shoot(page, 'inspector');

    await page.click('#inspector .row[data-path="Level/Player"]');
    await waitSelected('Level/Player');
    await page.type('#inspector .filter', 'GuardA');
    await page.click(`#inspector .row[data-path="${guard}"]`);
    await waitSelected(guard);
    assert.equal(await page.evaluate(() => window.brawl.model.scene), 'Scene', 'typing in the filter box did not play');

    await page.keyboard.press('KeyI');
    await page.keyboard.press('KeyC');
    await page.waitForFunction(() => window.brawl.overlays.stats.colliders > 0, { timeout: 5000 });
    await sleep(300);
    await shoot(page, 'overlay_colliders');
    await page.keyboard.press('KeyC');

    for (const key of ['KeyN', 'KeyB', 'KeyX', 'KeyG']) await page.keyboard.press(key);
    await page.waitForFunction(() => window.brawl.overlays.stats.navmeshTriangles > 0, { timeout: 10000 });
    // The guard's label carries its health from the fields the overlays watch.
    await page.waitForFunction((p) => /· \d+%$/.test(document.querySelector(`.debug-label[data-path="${p}"]`)?.textContent ?? ''),
      { timeout: 5000 }, guard);
    // The hero steps back, so that the guard walks a path after him.
    const stick = { down: false };
    await thumb(page, [0, -1], stick);
    await sleep(1500);
    await thumb(page, null, stick);
    await page.waitForFunction(() => window.brawl.overlays.stats.paths > 0, { timeout: 5000 });
    await page.keyboard.press('KeyV');
    await page.evaluate(() => {
      const { freeCamera, view } = window.brawl;
      const V = view.camera.position.constructor;
      const player = [...view.nodes.values()].find((n) => n.obj.path === 'Level/Player').group.getWorldPosition(new V());
      freeCamera.look(new V(player.x + 7, player.y + 11, player.z + 9), new V(player.x, player.y, player.z - 4));
    });
    await sleep(500);
    const drawn = await page.evaluate((p) => ({
      tris: window.brawl.overlays.stats.navmeshTriangles, eye: !!window.brawl.view.eye,
      label: document.querySelector(`.debug-label[data-path="${p}"]`).textContent,
    }), guard);
    assert.ok(drawn.eye, 'the free camera shows the scene');
    console.log(`navmesh overlay: ${drawn.tris} triangles; the guard's label reads '${drawn.label}'`);
    await shoot(page, 'overlay_navmesh');
    await page.close();
  } catch (e) {
    throw new Error(`${e.message}\n-- brawl serve --scene Scene said:\n${server.log()}`);
  } finally {
    await stopServer(server);
  }
}

async function main() {
  mkdirSync(artifacts, { recursive: true });
  const home = mkdtempSync(path.join(tmpdir(), 'brawl-e2e-'));
  const browser = await launchBrowser(path.join(home, 'profile'));
  try {
    await watchTheAutopilot(browser, home);
    await inspectTheJail(browser, home);
    await replayTheJail(browser, home);
    const server = startServer(home);
    try {
      const page = await openPage(browser, await server.url);
      assert.equal(await page.evaluate(() => window.brawl.model.role), 'control');
      await throughMenus(page);
      await playJailMissionZero(page);
      await playCityMissionOne(page);
      await page.close();
    } catch (e) {
      throw new Error(`${e.message}\n-- brawl serve said:\n${server.log()}`);
    } finally {
      await stopServer(server);
    }
    await lookAt(browser, home, ['City', 0], 'Traffic/ParkedSedan1', 'city_traffic', 3);
    await lookAt(browser, home, ['Rescue', 1], 'FireRescue/Fire', 'rescue_fire', 2);
    await upright(browser, home);
  } finally {
    await browser.close();
    rmSync(home, { recursive: true, force: true });
  }
  assert.deepEqual(problems, [], 'the page logged errors');
  console.log('e2e: all screens passed');
}

main().catch((e) => { console.error(e.stack ?? e); process.exit(1); });
