// Minifies the page's npm packages into web/vendor/NAME@VERSION/, the paths the page's import map
// names: a file there is its package's file of the same path, minified; a folder holds every
// module of that folder. A path's version must be the installed one, so a changed package gets a
// new path and the year-long cache of the old one never serves it.
import { readFileSync, readdirSync, rmSync, statSync } from 'node:fs';
import { dirname, join, relative } from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const web = join(dirname(fileURLToPath(import.meta.url)), '..', 'web');
const { buildSync } = createRequire(join(web, 'package.json'))('esbuild');  // web's own packages
const html = readFileSync(join(web, 'index.html'), 'utf8');
const map = html.match(/<script type="importmap">([\s\S]*?)<\/script>/);
if (!map) throw new Error('web/index.html: no import map');
const imports = JSON.parse(map[1]).imports;

const modules = (folder) => readdirSync(folder, { withFileTypes: true }).flatMap((e) => {
  const p = join(folder, e.name);
  if (e.isDirectory()) return modules(p);
  return /\.m?js$/.test(e.name) ? [p] : [];
});

rmSync(join(web, 'vendor'), { recursive: true, force: true });
let count = 0;
for (const [name, target] of Object.entries(imports)) {
  const m = target.match(/^\/vendor\/((?:@[^/@]+\/)?[^/@]+)@([^/]+)\/(.*)$/);
  if (!m) continue;  // not a package
  const [, pkg, version, rest] = m;
  const source = join(web, 'node_modules', pkg);
  const installed = JSON.parse(readFileSync(join(source, 'package.json'), 'utf8')).version;
  if (installed !== version)
    throw new Error(`web/index.html: the import map names ${pkg}@${version} for "${name}", but ${installed} is installed`);
  const from = join(source, rest);
  const files = rest.endsWith('/') || statSync(from).isDirectory() ? modules(from) : [from];
  buildSync({
    entryPoints: files, outbase: source, outdir: join(web, 'vendor', `${pkg}@${version}`),
    minify: true, bundle: false, format: 'esm', legalComments: 'eof', logLevel: 'error',
  });
  count += files.length;
  console.log(`${pkg}@${version}/${relative(source, from)}: ${files.length} modules minified`);
}
if (!count) throw new Error('web/index.html: the import map names no package under /vendor/');
