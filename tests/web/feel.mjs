// The page's figures and sounds in headless Chromium, on a stage of their own (tests/web/stage/):
//   - twenty seconds of a jail fight's sound rendered offline to build/artifacts/jail_fight.wav,
//     neither silent (every second carries sound) nor clipped; muted, the same fight is silence;
//     each kind of scene's music alone is heard every second and does not clip;
//   - a limb on an attack curve reaches the curve's point at each time of the clip.
//   node tests/web/feel.mjs --screens   also takes the figures' pictures into docs/screens/.
// Env: BRAWL_CHROMIUM, BRAWL_ARTIFACTS. Exits 77 (skipped) without the page's npm packages.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { openStage, repo } from './stage/open.mjs';

const artifacts = process.env.BRAWL_ARTIFACTS ?? path.join(repo, 'build/artifacts');
const screens = process.argv.includes('--screens');
const stage = await openStage();
if (!stage) {
  console.log('skipped: the page\'s npm packages are not installed (bash scripts/web-deps.sh)');
  process.exit(77);
}
const { page, failures } = stage;

function wav(pcmBase64, rate) {
  const pcm = Buffer.from(pcmBase64, 'base64');
  const head = Buffer.alloc(44);
  head.write('RIFF', 0); head.writeUInt32LE(36 + pcm.length, 4); head.write('WAVE', 8);
  head.write('fmt ', 12); head.writeUInt32LE(16, 16); head.writeUInt16LE(1, 20); head.writeUInt16LE(1, 22);
  head.writeUInt32LE(rate, 24); head.writeUInt32LE(rate * 2, 28); head.writeUInt16LE(2, 32); head.writeUInt16LE(16, 34);
  head.write('data', 36); head.writeUInt32LE(pcm.length, 40);
  return Buffer.concat([head, pcm]);
}

try {
  const fight = await page.evaluate(() => window.stage.renderFight(20, false));
  mkdirSync(artifacts, { recursive: true });
  const file = path.join(artifacts, 'jail_fight.wav');
  writeFileSync(file, wav(fight.pcm, fight.rate));
  const quietest = Math.min(...fight.rms);
  console.log(`${file}: peak ${fight.peak.toFixed(3)}, ${fight.clipped} clipped samples, rms per second `
    + `${quietest.toFixed(4)}..${Math.max(...fight.rms).toFixed(4)}, ${fight.played} sounds`);
  assert.ok(fight.played > 40, `only ${fight.played} of the fight's sounds played`);
  assert.ok(quietest > 0.005, `a second of the fight is silent (rms ${quietest})`);
  assert.ok(fight.peak < 0.999 && fight.clipped === 0, `the fight clips (peak ${fight.peak}, ${fight.clipped} samples)`);
  const muted = await page.evaluate(() => window.stage.renderFight(3, true).then((r) => ({ peak: r.peak, played: r.played })));
  assert.deepEqual(muted, { peak: 0, played: 0 }, 'muted, the fight still makes sound');
  for (const kind of ['menus', 'jail', 'city', 'rescue']) {
    const song = await page.evaluate((kind) => window.stage.renderMusic(kind, 4), kind);
    assert.ok(Math.min(...song.rms) > 0.005 && song.peak < 0.999 && song.clipped === 0,
      `the ${kind} music: rms ${song.rms.map((x) => x.toFixed(4))}, peak ${song.peak}`);
  }

  const curves = JSON.parse(readFileSync(path.join(repo, 'tests/web/stage/curves.json'), 'utf8'));
  const reach = await page.evaluate((curves) => {
    const [withCurves, without] = window.stage.set('Scene', [{ role: 'hero', x: -1, curves }, { role: 'hero', x: 1 }]);
    const out = [];
    for (const [state, limb] of [['Punch 1', 'arm.r'], ['Kick 1', 'leg.r']]) {
      const keys = curves[state].find((c) => c.limb === limb).keys;
      for (const nt of [0, 0.2, 0.3, 0.5, 0.9]) {
        out.push({ state, limb, nt, on: window.stage.reachError(withCurves, limb, state, nt, keys),
                   off: window.stage.reachError(without, limb, state, nt, keys) });
      }
    }
    return out;
  }, curves);
  for (const r of reach) assert.ok(r.on < 0.02, `${r.state} ${r.limb} at ${r.nt}: ${r.on.toFixed(3)} m from its curve`);
  assert.ok(reach.some((r) => r.off > 0.1), 'the authored poses already lie on the curves: the check proves nothing');
  console.log(`curves: the limbs stay within ${Math.max(...reach.map((r) => r.on)).toFixed(4)} m of their points`);

  if (screens) await takeScreens(page);
  assert.deepEqual(failures, []);
  console.log('feel: passed');
} finally {
  await stage.close();
}

async function takeScreens(page) {
  const out = path.join(repo, 'docs/screens');
  const shot = async (name) => { await page.screenshot({ path: path.join(out, `${name}.png`) }); console.log(`docs/screens/${name}.png`); };
  await page.evaluate(() => {
    const roles = ['hero', 'giant', 'guard', 'thug', 'gangster', 'officer', 'shooter', 'civilian', 'civilian2', 'partner', 'boy'];
    let x = -5.9;
    const people = roles.map((role) => {
      const wide = role === 'giant' ? 0.9 : 0;
      x += wide;
      const p = { role, x, z: wide, yaw: 165 };
      x += 1.05 + wide;
      return p;
    });
    window.stage.set('Scene', people, { pos: [0, 1.9, -8.3], pitch: 6, fov: 50 });
  });
  await shot('figures_roles');
  for (const [nt, name] of [[0.12, 'punch1_anticipation'], [0.34, 'punch1_contact'], [0.8, 'punch1_follow_through']]) {
    await page.evaluate((nt) => {
      const [hero] = window.stage.set('Scene', [{ role: 'hero', x: -0.55, yaw: 90 }, { role: 'guard', x: 0.55, yaw: -90, state: 'Firststate' }],
        { pos: [0, 1.5, -3.6], pitch: 4 });
      window.stage.pose(hero, 'Punch 1', nt);
      window.stage.frames(10, 0.05);
    }, nt);
    await shot(name);
  }
  await page.evaluate(() => {
    const [hero, guard] = window.stage.set('Scene', [{ role: 'hero', x: -0.55, yaw: 90 }, { role: 'gangster', x: 0.55, yaw: -90 }],
      { pos: [0, 1.5, -3.6], pitch: 4 });
    window.stage.pose(hero, 'Punch 1', 0.34);
    window.stage.pose(guard, 'Reaction 1', 0.1);
    window.stage.frames(10, 0.05);
    window.stage.hit(guard, 0.15);
    window.stage.frames(2, 0.02);
  });
  await shot('blow_flash_sparks');
  await page.evaluate(() => {
    const [hero, enemy] = window.stage.set('Scene', [{ role: 'hero', x: -0.55, yaw: 90 }, { role: 'gangster', x: 0.55, yaw: -90 }],
      { pos: [0, 1.5, -3.6], pitch: 4 });
    window.stage.pose(enemy, 'Kick 1', 0.3);
    window.stage.pose(hero, 'Reaction 4', 0.1);
    window.stage.frames(10, 0.05);
    window.stage.hit(hero, 0.1);
    window.stage.slow(0.3);
    window.stage.frames(12, 0.02);
  });
  await shot('hero_hurt_slow_motion');
  await page.evaluate(() => {
    const [, enemy] = window.stage.set('Scene', [{ role: 'hero', x: -1.2, yaw: 90 }, { role: 'gangster', x: 0.2, yaw: -90 }],
      { pos: [0, 1.8, -4.2], pitch: 12 });
    window.stage.pose(enemy, 'Reaction 6', 0.5);
    window.stage.frames(10, 0.05);
    window.stage.hit(enemy, 0, true);
    window.stage.frames(12, 0.05);
  });
  await shot('knocked_down');
  await page.evaluate(() => {
    const [, guard] = window.stage.set('Scene', [{ role: 'hero', x: -1.2, yaw: 90 }, { role: 'guard', x: 0.4, yaw: -90 }],
      { pos: [0, 2.2, -4.2], pitch: 18 });
    window.stage.pose(guard, 'Dead', 1.0);
    window.stage.frames(10, 0.05);
  });
  await shot('dead_at_rest');
  await page.evaluate(() => {
    window.stage.set('Scene', [{ role: 'giant', x: -1.2, yaw: 150, state: 'Idle', params: { Ruri: true } },
      { role: 'guard', x: 1.2, yaw: 210 }], { pos: [0, 2.6, -7.5], pitch: 5 });
  });
  await shot('giant_beside_guard');
  await page.evaluate(() => {
    window.stage.set('Rescue', [{ role: 'hero', x: 0, yaw: 160, state: 'Carry' },
      { role: 'partner', x: 0.16, z: -0.42, y: 0.12, yaw: 250, state: 'Held' }], { pos: [0.5, 1.7, -4], pitch: 6 });
    window.stage.frames(10, 0.05);
  });
  await shot('rescue_carry');
}
