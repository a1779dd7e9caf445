// The page against the real game in headless Chromium: through consent, menus, shop, level and
// mission lists into the jail, mission 0 played with the page's controls until it is won, then
// back to the level list and into the City, whose mission 1 is played the same way with the hero
// on screen; the boy's rescue on a desktop and the wall rescue on a touch phone played to their
// success; every screen shot at 1280×720 and at a phone's 844×390 (and the menu held upright),
// the page's own buttons clear of the game's on each; the autopilot watched at 16×, paused,
// stepped and taken over; a jail guard inspected (picked in the view and in the tree, its health
// read) with the collider and navigation mesh overlays drawn; and a recorded jail run replayed on
// its timeline, sought by the slider's keys, a drag, its markers and its log, and taken over.
// Usage: node tests/web/e2e.mjs [FLOW...] (default: every flow, in the order below).
// Env: BRAWL_BINARY, BRAWL_CHROMIUM, BRAWL_ARTIFACTS (the screenshots' folder).
import { mkdtempSync, mkdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import assert from 'node:assert/strict';
import { artifacts, launchBrowser, startServer, stopServer, openPage, problems } from './e2e/driver.mjs';
import { throughMenus } from './e2e/menus.mjs';
import { playJailMissionZero, playCityMissionOne, playTheRescues } from './e2e/missions.mjs';
import { lookAt, upright } from './e2e/views.mjs';
import { replayTheJail } from './e2e/replay.mjs';
import { watchTheAutopilot, inspectTheJail } from './e2e/inspect.mjs';

// A new player's game on one server: the menus, the jail's first mission, the City's second.
async function playTheGame(browser, home) {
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
}

async function lookAround(browser, home) {
  await lookAt(browser, home, ['City', 0], 'Traffic/ParkedSedan1', 'city_traffic', 3);
  await lookAt(browser, home, ['Rescue', 1], 'FireRescue/Fire', 'rescue_fire', 2);
}

const flows = {
  autopilot: watchTheAutopilot, inspector: inspectTheJail, replay: replayTheJail, game: playTheGame,
  looks: lookAround, rescues: playTheRescues, upright,
};

async function main() {
  const chosen = process.argv.slice(2);
  const unknown = chosen.filter((f) => !(f in flows));
  if (unknown.length) {
    console.error(`e2e: no flow ${unknown.join(', ')} (the flows: ${Object.keys(flows).join(', ')})`);
    process.exit(2);
  }
  mkdirSync(artifacts, { recursive: true });
  const home = mkdtempSync(path.join(tmpdir(), 'brawl-e2e-'));
  const browser = await launchBrowser(path.join(home, 'profile'));
  try {
    for (const [name, flow] of Object.entries(flows)) if (!chosen.length || chosen.includes(name)) await flow(browser, home);
  } finally {
    await browser.close();
    rmSync(home, { recursive: true, force: true });
  }
  assert.deepEqual(problems, [], 'the page logged errors');
  console.log('e2e: all screens passed');
}

main().catch((e) => { console.error(e.stack ?? e); process.exit(1); });
