// Textures with no image of their own drawn as small procedural patterns, picked by name or colour.
import * as THREE from 'three';

const PATTERNS = [
  [/facade|building|window|tower|office|tenement/, windows],
  [/brick|wall|jail_building/, bricks],
  [/asphalt|road|street|lane/, asphalt],
  [/floor|tile|ground|pavement|concrete|stone/, tiles],
  [/grass|lawn|park/, grass],
  [/neon|sign/, neon],
  [/fire|flame/, flames],
  [/wood|bark|bench|crate/, planks],
];

// The pattern for a texture or material name; null when none fits.
export function patternFor(...names) {
  for (const name of names) {
    const s = String(name ?? '').toLowerCase();
    if (!s) continue;
    for (const [re, draw] of PATTERNS) if (re.test(s)) return draw;
  }
  return null;
}

const cache = new Map();
const loader = new THREE.TextureLoader();

function canvasTexture(key, draw) {
  if (cache.has(key)) return cache.get(key);
  const canvas = document.createElement('canvas');
  canvas.width = canvas.height = 128;
  const g = canvas.getContext('2d');
  draw(g, 128);
  const tex = new THREE.CanvasTexture(canvas);
  tex.wrapS = tex.wrapT = THREE.RepeatWrapping;
  tex.colorSpace = THREE.SRGBColorSpace;
  cache.set(key, tex);
  return tex;
}

// The map for a material: its server image, a pattern by name, or speckle when only a texture
// name is known; null for a plain colour.
export function textureFor(mat) {
  if (mat.img && mat.img.startsWith('/')) {
    if (!cache.has(mat.img)) {
      const tex = loader.load(mat.img);
      tex.wrapS = tex.wrapT = THREE.RepeatWrapping;
      tex.colorSpace = THREE.SRGBColorSpace;
      cache.set(mat.img, tex);
    }
    return cache.get(mat.img);
  }
  const draw = patternFor(mat.tex, mat.name);
  if (draw) return canvasTexture(draw.name, draw);
  if (mat.tex) return canvasTexture('speckle', speckle);
  return null;
}

// A pattern's metres per repeat, so windows and bricks keep their size on any wall.
export function metresPerRepeat(mat) {
  const draw = patternFor(mat.tex, mat.name);
  return draw === windows ? 6 : draw === asphalt ? 14 : draw === bricks ? 2 : 3;
}

// Patterns are drawn light on white so the material's colour tints them.
function windows(g, n) {
  g.fillStyle = '#fff'; g.fillRect(0, 0, n, n);
  for (let y = 0; y < 2; y++) {
    for (let x = 0; x < 2; x++) {
      const lit = (x * 7 + y * 3) % 5 === 0;
      g.fillStyle = lit ? '#fff4c0' : '#3a4656';
      g.fillRect(x * 64 + 14, y * 64 + 12, 36, 40);
      g.fillStyle = '#dde'; g.fillRect(x * 64 + 31, y * 64 + 12, 2, 40);
    }
  }
}

function bricks(g, n) {
  g.fillStyle = '#c8c8c8'; g.fillRect(0, 0, n, n);
  const h = 16;
  for (let row = 0; row < n / h; row++) {
    const shift = row % 2 ? 16 : 0;
    for (let x = -32; x < n; x += 32) {
      const v = 215 + ((row * 13 + x) % 5) * 8;
      g.fillStyle = `rgb(${v},${v},${v})`;
      g.fillRect(x + shift + 1, row * h + 1, 30, h - 2);
    }
  }
}

function asphalt(g, n) {
  speckle(g, n);
  g.fillStyle = '#fff';
  for (let y = 4; y < n; y += 32) g.fillRect(n / 2 - 2, y, 4, 18);
  g.fillStyle = '#eec'; g.fillRect(6, 0, 3, n); g.fillRect(n - 9, 0, 3, n);
}

function tiles(g, n) {
  g.fillStyle = '#eee'; g.fillRect(0, 0, n, n);
  g.strokeStyle = '#aaa'; g.lineWidth = 2;
  for (let i = 0; i <= n; i += 32) {
    g.beginPath(); g.moveTo(i, 0); g.lineTo(i, n); g.moveTo(0, i); g.lineTo(n, i); g.stroke();
  }
}

function grass(g, n) {
  g.fillStyle = '#ddd'; g.fillRect(0, 0, n, n);
  for (let i = 0; i < 600; i++) {
    const v = 190 + ((i * 37) % 60);
    g.fillStyle = `rgb(${v},${v + 10},${v})`;
    g.fillRect((i * 53) % n, (i * 97) % n, 2, 4);
  }
}

function neon(g, n) {
  g.fillStyle = '#222'; g.fillRect(0, 0, n, n);
  const colours = ['#f3c', '#3cf', '#ff3', '#3f6'];
  colours.forEach((c, i) => { g.fillStyle = c; g.fillRect(8, 8 + i * 30, n - 16, 14); });
}

function flames(g, n) {
  const grad = g.createLinearGradient(0, n, 0, 0);
  grad.addColorStop(0, '#ff0'); grad.addColorStop(0.5, '#f60'); grad.addColorStop(1, '#600');
  g.fillStyle = grad; g.fillRect(0, 0, n, n);
}

function planks(g, n) {
  g.fillStyle = '#ddd'; g.fillRect(0, 0, n, n);
  g.fillStyle = '#bbb';
  for (let y = 0; y < n; y += 21) g.fillRect(0, y, n, 2);
}

function speckle(g, n) {
  g.fillStyle = '#ddd'; g.fillRect(0, 0, n, n);
  for (let i = 0; i < 900; i++) {
    const v = 170 + ((i * 71) % 80);
    g.fillStyle = `rgb(${v},${v},${v})`;
    g.fillRect((i * 89) % n, (i * 61) % n, 2, 2);
  }
}
