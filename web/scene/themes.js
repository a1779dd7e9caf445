// Sky, fog and light for each scene. The sky is the canvas's own background, behind a
// transparent clear: a full-screen textured quad each frame would cost as much as the level.
import * as THREE from 'three';

const THEMES = {
  City: { sky: ['#5b9ee8', '#cfe6ff'], fog: ['#cfe0f0', 60, 260], ambient: 1.3, sun: 2.6, sunColour: '#fff6e0' },
  Rescue: { sky: ['#4a2a30', '#e08a40'], fog: ['#7a5040', 35, 160], ambient: 1.0, sun: 2.0, sunColour: '#ffc080' },
  Scene: { sky: ['#1d2740', '#6a7890'], fog: ['#4a5468', 30, 140], ambient: 1.1, sun: 1.8, sunColour: '#dfe8ff' },
  Training: { sky: ['#3a3a44', '#8a8a90'], fog: ['#6a6a70', 30, 120], ambient: 1.4, sun: 1.6, sunColour: '#ffffff' },
};
const MENU = { sky: ['#101830', '#2a3a66'], fog: null, ambient: 1.2, sun: 1.5, sunColour: '#ffffff' };

const cache = new Map();
export function themeFor(scene) {
  if (cache.has(scene)) return cache.get(scene);
  const t = THEMES[scene] ?? MENU;
  const theme = {
    sky: `linear-gradient(${t.sky[0]}, ${t.sky[1]})`, fog: t.fog ? new THREE.Fog(t.fog[0], t.fog[1], t.fog[2]) : null,
    ambient: t.ambient, sun: t.sun, sunColour: t.sunColour, sunOffset: new THREE.Vector3(18, 40, 12),
  };
  cache.set(scene, theme);
  return theme;
}
