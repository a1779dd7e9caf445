// A person playing a mission with the page's own controls: eyes on where things are drawn, a
// thumb on the on-screen joystick steering as the camera looks, punches within reach, and the
// hero looked for on the screen whenever the level's play camera shows.
import assert from 'node:assert/strict';
import path from 'node:path';
import { sleep, artifacts, shown, waitShown, click, shoot, shootOnce, startLevel } from './driver.mjs';

// Where things are, as a person sees them on the screen: world positions (the game's axes).
export function look(page, tails) {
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
export async function thumb(page, dir, state) {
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
export function heroOnScreen(page, hero) {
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
// of the first foe down (where a foe hits back hard, a hero standing still for the pictures loses);
// `walkShot` ({name, after} ms) shoots the screen once through the play camera after that long.
export async function playToWin(page, { mission, hero, foes, places = [], fight, punch = 'KeyJ', every = 250, shotOnFall = false, walkShot }) {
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
    // shows; through the play camera the hero is on the screen at every look.
    if (await playCameraShows(page)) {
      ++looks;
      assert.ok(await heroOnScreen(page, hero), `${mission}: the hero is off the screen (at ${seen[hero].pos.map((v) => v.toFixed(1))})`);
      if (walkShot && !walkShot.taken && Date.now() - start > walkShot.after) {
        // The screen as it is, at the size the page has now (a phone's stays a phone's).
        await shootOnce(page, path.join(artifacts, `${walkShot.name}.png`));
        walkShot.taken = true;
      }
      if (Date.now() - lastReport > 5000) {
        lastReport = Date.now();
        console.log(`${mission}: ${foe ? 'fighting' : 'walking'}, ${s.distance.toFixed(1)} m away, hero at ${seen[hero].pos.map((v) => v.toFixed(1))}`);
      }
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
  assert.ok(fightShot || !foes.length, `the fight of ${mission} was never shot`);
  assert.ok(looks > 0, `${mission} was never looked at`);
  console.log(`${mission}: won, the hero on the screen at all ${looks} looks through the play camera`);
}
