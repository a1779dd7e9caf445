// The page imports its packages from versioned paths that are cached for a year: each path's
// version must be the one the page installs.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';

const web = new URL('../../web/', import.meta.url);

test('every package the import map names is at the version package.json installs', () => {
  const html = readFileSync(new URL('index.html', web), 'utf8');
  const { imports } = JSON.parse(html.match(/<script type="importmap">([\s\S]*?)<\/script>/)[1]);
  const { dependencies } = JSON.parse(readFileSync(new URL('package.json', web), 'utf8'));
  const targets = Object.values(imports);
  assert.ok(targets.length > 0);
  for (const target of targets) {
    const m = target.match(/^\/vendor\/([^/@]+)@([^/]+)\//);
    assert.ok(m, `${target}: a package at /vendor/NAME@VERSION/`);
    assert.equal(m[2], dependencies[m[1]], `${target}: web/package.json installs ${m[1]} ${dependencies[m[1]]}`);
  }
});
