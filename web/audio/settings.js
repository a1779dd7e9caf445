// The player's sound and motion settings, remembered by the browser: music and effects volume
// (0..1), mute, and reduced motion (no camera shake, no flashes). A first visit follows the
// system's reduced-motion wish.
const KEY = 'brawl.settings';
const OLD_MUTE_KEY = 'brawl.muted';

function clampVolume(v, fallback) {
  const x = Number(v);
  return Number.isFinite(x) ? Math.min(1, Math.max(0, x)) : fallback;
}

export class Settings {
  constructor(storage = globalThis.localStorage, prefersReduced = false) {
    this.storage = storage;
    this.listeners = [];
    let saved = {};
    try { saved = JSON.parse(storage?.getItem(KEY) ?? '{}') ?? {}; } catch { saved = {}; }
    this.music = clampVolume(saved.music, 0.5);
    this.effects = clampVolume(saved.effects, 0.8);
    this.muted = typeof saved.muted === 'boolean' ? saved.muted : storage?.getItem(OLD_MUTE_KEY) === '1';
    this.reducedMotion = typeof saved.reducedMotion === 'boolean' ? saved.reducedMotion : !!prefersReduced;
  }

  set(changes) {
    if ('music' in changes) this.music = clampVolume(changes.music, this.music);
    if ('effects' in changes) this.effects = clampVolume(changes.effects, this.effects);
    if ('muted' in changes) this.muted = !!changes.muted;
    if ('reducedMotion' in changes) this.reducedMotion = !!changes.reducedMotion;
    const { music, effects, muted, reducedMotion } = this;
    this.storage?.setItem(KEY, JSON.stringify({ music, effects, muted, reducedMotion }));
    for (const fn of this.listeners) fn(this);
  }

  onChange(fn) { this.listeners.push(fn); }
}

const reduced = globalThis.matchMedia?.('(prefers-reduced-motion: reduce)').matches ?? false;
export const settings = new Settings(globalThis.localStorage, reduced);
