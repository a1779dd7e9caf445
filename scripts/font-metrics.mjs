// Writes web/ui/font_metrics.json: the advance of every printable ASCII character in the page's
// UI font, as headless Chromium draws it, in ems. The page wraps the game's texts by this table
// and the layout test measures them with it. Run again after changing the UI font.
import { writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const { default: puppeteer } = await import(path.join(repo, 'web/node_modules/puppeteer-core/lib/esm/puppeteer/puppeteer-core.js'));
const family = 'DejaVu Sans';
const browser = await puppeteer.launch({ executablePath: process.env.BRAWL_CHROMIUM ?? '/usr/bin/chromium', headless: true,
  args: process.getuid?.() === 0 ? ['--no-sandbox'] : [] });
const page = await browser.newPage();
const advance = await page.evaluate((f) => {
  const g = document.createElement('canvas').getContext('2d');
  g.font = `1000px '${f}'`;
  const out = {};
  for (let c = 32; c < 127; c++) out[String.fromCharCode(c)] = Math.round(g.measureText(String.fromCharCode(c)).width) / 1000;
  return out;
}, family);
await browser.close();
// lineHeight: the height of one line in ems (the labels' CSS line height); fallback: the advance
// of a character the table lacks, the widest of the table so that nothing is measured short.
const fallback = Math.max(...Object.values(advance));
writeFileSync(path.join(repo, 'web/ui/font_metrics.json'), `${JSON.stringify({ family, lineHeight: 1.15, fallback, advance }, null, 1)}\n`);
