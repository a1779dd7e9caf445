// From a first launch through the menus as a new player walks them: consent, the main menu with
// its store links and privacy text, a second page that only watches, the shop, the level and
// mission lists, into the jail's opening with only the page's sound and help buttons in play.
import assert from 'node:assert/strict';
import { sleep, openPage, shown, waitShown, scene, waitScene, click, shoot, startLevel } from './driver.mjs';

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

export async function throughMenus(page) {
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
