// What the game's events sound like, pure (no WebAudio): the sound a clip name asks for, the
// impact a landed blow makes, the sounds a change of animator state starts or holds, footsteps
// from the walk cycle, and the music of each kind of scene with when it ducks or stops.
import { classifyState } from '../scene/pose.js';

// The sound for a clip the game plays; null for the clips the page makes itself (the level's music
// follows the scene, footsteps follow the walk cycle).
export function recipeFor(clip) {
  const s = String(clip).toLowerCase();
  const table = [
    [/music/, null], [/footstep/, null], [/explosion|blast/, 'explosion'], [/cheer/, 'cheer'],
    [/complete|success|win/, 'success'], [/fail|lose/, 'failure'], [/click|button/, 'click'],
    [/tick|clock/, 'tick'], [/reload/, 'reload'], [/laser/, 'laser'], [/gun_hit|bullet/, 'bullet'],
    [/shot|gun/, 'gunshot'], [/fire|crackle/, 'fire'], [/water|spray/, 'spray'], [/helicopter/, 'rotor'],
    [/gasp/, 'gasp'], [/cry|help/, 'cry'], [/down/, 'groan'], [/hurt/, 'grunt'], [/prop/, 'prop'],
    [/punch_hit|enemy_punch/, 'impact'], [/body_hit|hit|punch|kick/, 'punch'],
  ];
  for (const [re, r] of table) if (re.test(s)) return r;
  return 'click';
}

// A landed blow by kind: what the striker is doing (its state), whether it swings the hammer, and
// whether the thing struck is a car.
function impactFor(strikerState, hammer = false, car = false) {
  if (car) return 'car';
  if (hammer) return 'hammer';
  const kind = classifyState(strikerState)?.kind;
  return kind === 'kick' || kind === 'sidekick' ? 'kick' : 'punch';
}

// A sound event with what the page knows of its source: `state` of the object that played it,
// `hammer` (it holds the hammer), `car` (it is a car).
export function cueForSound(ev, source = {}) {
  const r = recipeFor(ev.clip);
  if (r === 'impact' || (r === 'prop' && source.car)) return impactFor(source.state, source.hammer, source.car);
  return r;
}

// Sounds a state change makes once (`once`) and the one it holds while it lasts (`hold`).
export function cuesForState(prev, next, giant = false) {
  const c = classifyState(next);
  const fresh = prev !== next;
  const once = [];
  if (fresh && c) {
    if (['punch', 'kick', 'hook', 'sidekick'].includes(c.kind)) once.push(giant ? 'swingHeavy' : 'swing');
    if (c.kind === 'transform') once.push('transform');
    if (c.kind === 'death' || c.kind === 'thrown' || (c.kind === 'reaction' && c.variant === 6)) once.push('bodyfall');
  }
  const hold = c?.kind === 'flight' ? 'flight' : c?.kind === 'spray' ? 'spray' : null;
  return { once, hold };
}

// Feet that came down between two points of the walk cycle (one per half turn).
export function footfalls(prevPhase, phase) {
  return Math.max(0, Math.floor(phase / Math.PI) - Math.floor(prevPhase / Math.PI));
}
// The step of a figure on a level's floor: the giant stomps.
export function stepFor(scene, giant) {
  if (giant) return 'stomp';
  return scene === 'City' || scene === 'Rescue' ? 'stepStreet' : 'stepHard';
}

// A car the hero kicks flies up: when it starts rising faster than 2.5 m/s it was struck. Cars on
// the road and wrecks settling never rise so fast. `was` is what the last call returned for the
// car; `y` its height at game frame `frame`.
export function carMotion(was, y, frame, fps = 60) {
  if (!was) return { y, frame, rising: false, struck: false };
  const seconds = (frame - was.frame) / fps;
  if (seconds <= 0) return { ...was, struck: false };
  const rising = (y - was.y) / seconds > 2.5;
  return { y, frame, rising, struck: rising && !was.rising };
}

const MUSIC = { MainMenu: 'menus', LevelSelect: 'menus', MissionSelect: 'menus', Shop: 'menus', Startup: 'menus',
                Scene: 'jail', Training: 'jail', City: 'city', Rescue: 'rescue' };
export function musicFor(scene) {
  return MUSIC[scene] ?? null;
}
// The City's street sounds under everything else.
export function ambienceFor(scene) {
  return scene === 'City' ? 'traffic' : null;
}

// Panels over the game: music ducks under the dialogs and stops on the pause screen.
const DIALOGS = /^(SuccessPanel|FailedPanel|RateUsPanel|ExitDialog|ConsentPanel|PrivacyPanel)$/;
const PAUSE = /^Paused?Panel$/;
function shown(model, obj) {
  for (let o = obj; o; o = model.objects.get(o.parent)) if (o.active === false) return false;
  return true;
}
export function musicState(model) {
  let duck = false;
  let paused = false;
  for (const obj of model.objects.values()) {
    if (!obj.ui) continue;
    if (PAUSE.test(obj.name) && shown(model, obj)) paused = true;
    else if (DIALOGS.test(obj.name) && shown(model, obj)) duck = true;
  }
  return { kind: musicFor(model.scene), duck, paused };
}
