import { test } from 'node:test';
import assert from 'node:assert/strict';
import { linkFor } from '../../web/ui/links.js';
import { freeSpot } from '../../web/ui/aside.js';

test('an opened address becomes a link a person can follow, or none', () => {
  const cases = [
    ['https://example.com/games', 'https://example.com/games'],
    ['market://details?id=com.brawl.game', 'https://play.google.com/store/apps/details?id=com.brawl.game'],
    ['market://search?q=pub:Brawl Studio', 'https://play.google.com/store/search?q=pub%3ABrawl%20Studio&c=apps'],
    ['market://details?id=bad"id', null],
    ['javascript:alert(1)', null],
    ['file:///etc/passwd', null],
    ['not an address', null],
  ];
  for (const [address, link] of cases) assert.equal(linkFor(address), link, address);
});

test("the page's buttons take the first spot clear of the game's screen", () => {
  const view = { left: 0, top: 0, width: 1280, height: 720 };
  // Nothing drawn: the left edge's middle, as a column.
  assert.deepEqual(freeSpot([], 2, 28, view), { left: 6, top: 329, width: 28, height: 62, column: true });
  // A button there (the shop's "<"): the next spot, a row at the top's middle.
  const back = { left: 30, top: 300, width: 100, height: 120 };
  assert.deepEqual(freeSpot([back], 2, 28, view), { left: 609, top: 6, width: 62, height: 28, column: false });
  // Both taken too (a title at the top): the bottom's middle.
  const title = { left: 500, top: 10, width: 280, height: 80 };
  assert.equal(freeSpot([back, title], 2, 28, view).top, 720 - 6 - 28);
});
