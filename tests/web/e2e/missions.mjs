// Missions played to their success dialogs with the page's controls: jail mission 0 from its
// opening, the City's mission 1 from the level list, and the rescues (the boy's on a desktop, the
// wall rescue on a touch phone) after the arrow, through the pick-up, to the safe spot.
import assert from 'node:assert/strict';
import path from 'node:path';
import { sleep, artifacts, startServer, stopServer, openPage, waitShown, waitScene, click, shoot, shootOnce, startLevel } from './driver.mjs';
import { heroOnScreen, playToWin } from './play.mjs';

// Jail mission 0 from its opening: out of the cell to the gate, then the guard; paused once on the way.
export async function playJailMissionZero(page) {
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
export async function playCityMissionOne(page) {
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

// The boy's rescue on a desktop and the wall rescue on a touch phone, played with the page's
// joystick after the arrow: to the person, through the pick-up, to the safe spot.
export async function playTheRescues(browser, home) {
  for (const [mission, part, zone, touch] of [[2, 'BoyRescue', 'BoyZone', false], [3, 'WallRescue', 'WallZone', true]]) {
    const name = `rescue${mission}`;
    const server = startServer(home, ['--scene', 'Rescue', '--mission', String(mission)]);
    try {
      const page = await openPage(browser, await server.url);
      if (touch) await page.setViewport({ width: 844, height: 390, isMobile: true, hasTouch: true });
      await waitScene(page, 'Rescue');
      await startLevel(page);
      await playToWin(page, { mission: `Rescue mission ${mission}`, hero: 'Level/Player', foes: [],
        places: [`${part}/SafeSpot`, `${part}/${zone}`], fight: name, walkShot: { name: `${name}_walk${touch ? '_phone' : ''}`, after: 9000 } });
      await sleep(500);
      await shootOnce(page, path.join(artifacts, `${name}_won${touch ? '_phone' : ''}.png`));
      await page.close();
    } finally {
      await stopServer(server);
    }
  }
}
