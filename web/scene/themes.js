// Sky, fog and light for each scene.
import * as THREE from 'three';

function gradient(top, bottom) {
  const c = document.createElement('canvas');
  c.width = 2;
  c.height = 256;
  const g = c.getContext('2d');
  const grad = g.createLinearGradient(0, 0, 0, 256);
  grad.addColorStop(0, top);
  grad.addColorStop(1, bottom);
  g.fillStyle = grad;
  g.fillRect(0, 0, 2, 256);
  const tex = new THREE.CanvasTexture(c);
  tex.colorSpace = THREE.SRGBColorSpace;
  return tex;
}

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
    sky: gradient(...t.sky), fog: t.fog ? new THREE.Fog(t.fog[0], t.fog[1], t.fog[2]) : null,
    ambient: t.ambient, sun: t.sun, sunColour: t.sunColour, sunOffset: new THREE.Vector3(18, 40, 12),
  };
  cache.set(scene, theme);
  return theme;
}
