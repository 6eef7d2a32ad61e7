// Selecting, removing and clearing files, and the one-action-at-a-time guard.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { chipNames, fixture, textOf, waitForChips } from '../support/page.mjs';
import { useBrowser } from '../support/workspace.mjs';

const session = useBrowser();
const three = [fixture('valid.json'), fixture('app.toml'), fixture('broken.json')];

test('clicking a chip selects its file', async (t) => {
  const { page } = await session.open(t, { files: three });
  await page.locator('.file-select').nth(1).click();
  assert.equal(await textOf(page, '.file-chip.selected strong'), 'app.toml');
  assert.equal(await page.locator('.file-chip.selected').count(), 1);
});

test('removing the selected file selects the first one left', async (t) => {
  const { page, server } = await session.open(t, { files: three });
  await page.locator('.file-select').nth(1).click();
  await page.locator('.file-remove').nth(1).click();
  await waitForChips(page, 2);
  assert.deepEqual(await chipNames(page), ['valid.json', 'broken.json']);
  assert.equal(await textOf(page, '.file-chip.selected strong'), 'valid.json');
  assert.deepEqual((await server.call('Files')).map((f) => f.name), ['valid.json', 'broken.json']);
});

test('removing another file keeps the selection', async (t) => {
  const { page } = await session.open(t, { files: three });
  await page.locator('.file-select').nth(2).click();
  await page.locator('.file-remove').nth(0).click();
  await waitForChips(page, 2);
  assert.equal(await textOf(page, '.file-chip.selected strong'), 'broken.json');
});

test('Clear empties the workspace and leaves nothing to export or clear', async (t) => {
  const { page, server } = await session.open(t, { files: three });
  await page.click('#clear');
  await waitForChips(page, 0);
  assert.equal(await textOf(page, '#counts'), '0 files · 0 errors · 0 warnings');
  assert.equal(await page.locator('.file-chip.selected').count(), 0);
  assert.equal(await page.locator('#clear').isDisabled(), true);
  assert.equal(await page.locator('#export').isDisabled(), true);
  assert.equal(await page.locator('#tools').isHidden(), true);
  assert.ok(await page.locator('#empty-add').isVisible());
  assert.deepEqual(await server.call('Files'), []);
});

test('an action started while another runs is dropped', async (t) => {
  const { page, server } = await session.open(t, { files: three });
  // Both clicks land before the first removal has come back.
  await page.evaluate(() => {
    const removes = document.querySelectorAll('.file-remove');
    removes[0].click();
    removes[1].click();
  });
  await waitForChips(page, 2);
  assert.deepEqual(await chipNames(page), ['app.toml', 'broken.json']);
  assert.deepEqual((await server.call('Files')).map((f) => f.name), ['app.toml', 'broken.json']);
});

test('while an action runs the header actions are disabled and the content is busy', async (t) => {
  const { page } = await session.open(t, { files: three });
  const during = await page.evaluate(() => {
    document.querySelector('.file-remove').click();
    const read = (id) => document.getElementById(id).disabled;
    return {
      addFiles: read('add-files'),
      addFolder: read('add-folder'),
      clear: read('clear'),
      exportReport: read('export'),
      busy: document.getElementById('content').getAttribute('aria-busy'),
    };
  });
  assert.deepEqual(during, { addFiles: true, addFolder: true, clear: true, exportReport: true, busy: 'true' });
  await waitForChips(page, 2);
  assert.equal(await page.locator('#add-files').isEnabled(), true);
  assert.equal(await page.getAttribute('#content', 'aria-busy'), 'false');
});
