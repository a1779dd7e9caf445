// The developer's view of a running game: the autopilot watched, sped up, paused, stepped and
// taken over; a jail guard inspected and the debug overlays drawn.
import assert from 'node:assert/strict';
import { sleep, startServer, stopServer, openPage, waitScene, shoot, startLevel } from './driver.mjs';
import { look, thumb } from './play.mjs';

// `--autopilot`: the page watches with the speed bar; its 16× button speeds the run up, Space
// pauses it, `.` steps one frame and "Take over" hands the run to the page.
export async function watchTheAutopilot(browser, home) {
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

// The inspector and the debug overlays in the jail: a click on a guard in the view selects it and
// its health (HealthManager's hp of HP) reads as its bar shows it; the tree selects too; the
// collider overlay, and the navigation mesh with the agents' paths from the free camera, draw.
export async function inspectTheJail(browser, home) {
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
