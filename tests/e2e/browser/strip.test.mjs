// The file strip at the smallest window: at most two rows of cards,
// scrolling inside; a file just added is selected and in view; files of the
// same name show the part of their folder that tells them apart.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { envFile, numberedKeys, tempFolder } from '../support/files.mjs';
import { waitForChips } from '../support/page.mjs';
import { useBrowser } from '../support/workspace.mjs';

const session = useBrowser();

function files(t, count) {
  const folder = tempFolder(t);
  return Array.from({ length: count }, (_, i) => envFile(folder, `f${String(i).padStart(3, '0')}.env`, 1, numberedKeys));
}

test('at 1000×650 the strip holds two whole rows and scrolls inside', async (t) => {
  const { page } = await session.open(t, { files: files(t, 12) });
  await page.setViewportSize({ width: 1000, height: 650 });
  await waitForChips(page, 12);
  const shape = await page.evaluate(() => {
    const list = document.getElementById('file-list');
    const box = list.getBoundingClientRect();
    const tops = [...new Set([...list.querySelectorAll('.file-chip')].map((c) => c.offsetTop))];
    const visible = [...list.querySelectorAll('.file-chip')].filter((c) => {
      const r = c.getBoundingClientRect();
      return r.top >= box.top && r.top < box.bottom;
    });
    const cut = visible.filter((c) => c.getBoundingClientRect().bottom > box.bottom);
    return { rows: tops.length, scrolls: list.scrollHeight > list.clientHeight, cut: cut.length, visibleRows: new Set(visible.map((c) => c.offsetTop)).size };
  });
  assert.ok(shape.rows > 2, 'the cards need more than two rows');
  assert.equal(shape.scrolls, true);
  assert.equal(shape.visibleRows, 2);
  assert.equal(shape.cut, 0, 'no row is cut off');
});

test('a file added is selected and scrolled into view', async (t) => {
  const paths = files(t, 30);
  const { page, server } = await session.open(t, { files: paths.slice(0, 29) });
  await page.setViewportSize({ width: 1000, height: 650 });
  await waitForChips(page, 29);
  await page.click('#add-files');
  await page.fill('#load-paths', paths[29]);
  await page.click('#dialog-save');
  await waitForChips(page, 30);
  const added = (await server.call('Files'))[29].id;
  await page.waitForFunction((id) => document.querySelector('.file-chip.selected .file-select')?.dataset.id === id, added);
  await page.waitForFunction(() => {
    const list = document.getElementById('file-list').getBoundingClientRect();
    const chip = document.querySelector('.file-chip.selected').getBoundingClientRect();
    return chip.top >= list.top && chip.bottom <= list.bottom;
  });
});

test('cards of the same name show the shortest part of their folder that differs', async (t) => {
  const root = tempFolder(t);
  const paths = ['srv/api/config', 'srv/web/config', 'home/api/config'].map((folder) => {
    mkdirSync(join(root, folder), { recursive: true });
    return envFile(join(root, folder), '.env', 1, numberedKeys);
  });
  const other = envFile(root, 'single.env', 1, numberedKeys);
  const { page } = await session.open(t, { files: [...paths, other] });
  await waitForChips(page, 4);
  const hints = await page.locator('.file-chip').evaluateAll((chips) =>
    chips.map((c) => c.querySelector('.file-folder')?.textContent ?? ''),
  );
  assert.deepEqual(hints, ['srv/api/config/', 'web/config/', 'home/api/config/', '']);
});
