// Tuning a replayed City fight in headless Chromium: a gangster's animation is slowed in the
// inspector at a frame, "Fork here" runs the what-if, the timeline shows the fork's markers and
// where the two runs first differ, and the other run is drawn as ghosts. "Save to content"
// refuses the speed (the game's code gives it), and for his collider's radius shows the diff and
// writes the template it came from (in a copy of the content) with a backup. The
// recording of the session is the fork's scenario: `brawl run` of it gives a trace that first
// differs from the original run's at the frame the page marked, and the same trace each time.
// Screens at 1280×720 and 844×390 (fork.png, fork_phone.png, fork_save.png) in BRAWL_ARTIFACTS.
import { execFileSync } from 'node:child_process';
import { cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import assert from 'node:assert/strict';
import { artifacts, brawl, desktop, launchBrowser, openPage, phone, puppeteerOrNull, repo, shoot, sleep, startServer, stopServer } from './browser.mjs';

const puppeteer = await puppeteerOrNull();
if (!puppeteer) {
  console.log('fork skipped: puppeteer-core is not installed (scripts/web-deps.sh installs it)');
  process.exit(77);
}

const FORK_AT = 300;
const work = mkdtempSync(path.join(tmpdir(), 'brawl-fork-'));
mkdirSync(artifacts, { recursive: true });
const content = path.join(work, 'content');
cpSync(path.join(repo, 'content'), content, { recursive: true });
const run = path.join(work, 'city.json');
const recorded = path.join(work, 'fork.json');
execFileSync(brawl, ['play', '--assets', content, '--scene', 'City', '--mission', '1', '--record', run], { stdio: 'ignore' });

const problems = [];
const server = startServer(work, ['--assets', content, '--replay', run, '--record', recorded]);
const browser = await launchBrowser(puppeteer, path.join(work, 'profile'));
let failed = false;
let diverge = null;
try {
  const page = await openPage(browser, await server.url, problems);
  const model = (expr, arg) => page.evaluate(expr, arg);
  await page.waitForFunction(() => window.brawl.model.runlog && window.brawl.model.replay, { timeout: 20000 });
  await model((f) => window.brawl.seek(f), FORK_AT);
  await page.waitForFunction((f) => window.brawl.model.frame === f, { timeout: 20000 }, FORK_AT);

  // The gangster in the tree, then his capsule's radius typed in: a replay gathers it for a fork.
  await page.click('#inspect-button');
  await page.type('#inspector .filter', 'Gangster1');
  await page.waitForSelector('#inspector .row[data-path$="Gangster1"]');
  await page.$eval('#inspector .row[data-path$="Gangster1"]', (r) => r.click());
  const speed = '#inspector .component[data-component="Animator"] .field[data-field="Animator.speed"]';
  const radius = '#inspector .component[data-component="Collider"] .field[data-field="Collider.radius"]';
  await page.waitForSelector(`${speed} input`, { timeout: 10000 });
  const type = async (line, text) => {
    await page.$eval(`${line} input`, (i) => i.select());
    await page.type(`${line} input`, text);
  };
  await type(speed, '0.5');
  await page.keyboard.press('Enter');
  await page.waitForSelector('#inspector .fork-edits li');
  const listed = await page.$eval('#inspector .fork-edits li', (li) => li.firstChild.textContent);
  assert.match(listed, /Gangster1 Animator\.speed = 0\.5$/);
  assert.match(await page.$eval(`${speed} .edit-note`, (n) => n.textContent), /^waits for the fork/);
  const reference = await model(() => [...window.brawl.model.objects.values()].filter((o) => o.path.endsWith('Gangster1')).length);
  assert.equal(reference, 1, 'one Gangster1 in the replay');

  // Fork here: the answer's divergence becomes a marker of its own on the timeline.
  await page.click('#inspector .fork-here');
  await page.waitForFunction(() => window.brawl.model.fork, { timeout: 30000 });
  const fork = await model(() => window.brawl.model.fork);
  assert.equal(fork.f, FORK_AT);
  assert.ok(Number.isInteger(fork.diverge) && fork.diverge > FORK_AT, `a slower gangster changes the run after the fork (diverge ${fork.diverge})`);
  diverge = fork.diverge;
  const marker = await page.$eval('#timeline .markers.fork .marker-diverge', (b) => Number(b.dataset.frame));
  assert.equal(marker, fork.diverge);
  assert.ok(await page.$('#timeline .markers.fork .marker[data-run="fork"]:not(.marker-diverge)'), "the fork's own markers are drawn");

  // Later on, where the two runs stand apart, the other run shows as ghosts.
  let apartAt = null;
  for (const f of [fork.diverge + 120, fork.diverge + 300, fork.diverge + 600, fork.diverge + 900]) {
    await model((to) => window.brawl.seek(to), f);
    await page.waitForFunction((to) => window.brawl.model.frame === to, { timeout: 20000 }, f);
    await sleep(200);
    if (await model(() => window.brawl.ghosts.shown > 0)) { apartAt = f; break; }
  }
  assert.ok(apartAt !== null, 'the fork is drawn as ghosts where it stands apart');
  await sleep(300);
  console.log('ghosts apart:', await model(() => [...window.brawl.ghosts.built.values()].filter((g) => g.visible).map((g) => g.userData.path).join(', ')));
  // The free camera looks at the first ghost from a few metres off, its object in view too.
  await model(() => {
    const { ghosts, freeCamera } = window.brawl;
    const ghost = [...ghosts.built.values()].find((g) => g.visible);
    const at = ghost.getWorldPosition(ghost.position.clone());
    freeCamera.toggle(true);
    freeCamera.look(at.clone().add(at.clone().set(6, 5, 7)), at);
  });
  await sleep(300);
  await shoot(page, path.join(artifacts, 'fork.png'));
  await page.setViewport(phone);
  await sleep(500);
  await shoot(page, path.join(artifacts, 'fork_phone.png'));
  await page.setViewport(desktop);
  await model(() => window.brawl.freeCamera.toggle(false));
  await sleep(300);

  // Save to content: the speed is the code's, so it is refused beside the field; the radius is
  // the template's, whose diff shows before the file is written.
  await page.$eval(`${speed} .save`, (b) => b.click());
  await page.waitForFunction((sel) => /comes from the game's code/.test(document.querySelector(`${sel} .edit-note`)?.textContent), { timeout: 10000 }, speed);
  const template = path.join(content, 'templates/opp_melee_enemy.json');
  const before = readFileSync(template, 'utf8');
  await page.$eval(radius, (line) => {
    line.querySelector('input').value = '0.9';
    line.querySelector('.save').click();
  });
  await page.waitForSelector('#save-dialog:not([hidden]) .diff', { timeout: 10000 });
  const diff = await page.$eval('#save-dialog .diff', (d) => d.textContent);
  assert.match(diff, /^--- content\/templates\/opp_melee_enemy\.json/);
  assert.match(diff, /\n-.*"radius": 0\.35, "height": 1\.8/);
  assert.match(diff, /\n\+.*"radius": 0\.9, "height": 1\.8/);
  assert.equal(readFileSync(template, 'utf8'), before, 'nothing is written before Confirm');
  await shoot(page, path.join(artifacts, 'fork_save.png'));
  await page.click('#save-dialog .confirm');
  await page.waitForSelector('#save-dialog', { hidden: true, timeout: 10000 });
  assert.equal(readFileSync(`${template}.bak`, 'utf8'), before);
  assert.equal(readFileSync(template, 'utf8'), before.replace('"radius": 0.35, "height": 1.8', '"radius": 0.9, "height": 1.8'));
} catch (e) {
  failed = true;
  console.error(e);
} finally {
  await browser.close();
  const code = await stopServer(server);
  if (code !== 0) problems.push(`brawl serve ended with ${code}:\n${server.log()}`);
}

// The recording is the fork's scenario: the file's steps and the edit as a set step.
if (!failed && !problems.length) {
  try {
    assert.ok(existsSync(recorded), 'the session was recorded');
    const steps = JSON.parse(readFileSync(recorded, 'utf8')).steps;
    assert.ok(steps.some((s) => s.set?.path?.endsWith('Gangster1') && s.set.field === 'speed' && s.set.value === 0.5), 'the edit is a set step');
    const trace = (file) => execFileSync(brawl, ['run', '--assets', path.join(repo, 'content'), file], { maxBuffer: 1 << 28 }).toString().split('\n');
    const original = trace(run);
    const forked = trace(recorded);
    assert.deepEqual(trace(recorded), forked, 'the recording replays to the same trace');
    const first = forked.findIndex((l, i) => l !== original[i]);
    assert.equal(JSON.parse(forked[first]).f, diverge, 'the traces first differ where the page marked it');
  } catch (e) {
    failed = true;
    console.error(e);
  }
}
rmSync(work, { recursive: true, force: true });
// The one refusal the page asked for is logged by it as every refusal is.
problems.splice(0, problems.length, ...problems.filter((p) => !/Animator\.speed is not written in the content/.test(p)));
for (const p of problems) console.error(p);
if (failed || problems.length) process.exit(1);
console.log('fork: a replay forked, compared, saved and recorded');
