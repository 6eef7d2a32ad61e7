// The extended reading: the hint beside a refusal it would lift, and the
// switch in Settings, after which a multi-document file loads.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { fixture, showView, textOf, waitForChips, waitForText, waitForView } from '../support/page.mjs';
import { useBrowser } from '../support/workspace.mjs';

const session = useBrowser();
const manifest = fixture('extended/all.yaml');
const hint = 'Extended reading in Settings reads this file.';

async function loadPath(page, path) {
  await page.click('#add-files');
  await page.fill('#load-paths', path);
  await page.click('#dialog-save');
}

test('a multi-document file is refused with the hint, then loads once Extended reading is on', async (t) => {
  const { page, server } = await session.open(t);
  await loadPath(page, manifest);
  await waitForChips(page, 1);
  await waitForView(page, '.metrics');
  assert.equal(await textOf(page, '#extended-hint'), hint);
  assert.match(await textOf(page, 'main'), /Multiple YAML documents are unsupported\. Inspect each document separately\./);

  await showView(page, 'settings', 'Settings');
  assert.equal(await page.isChecked('#extended-reading'), false);
  assert.match(await textOf(page, '.settings'), /YAML streams, merge keys and tags, JSON with comments/);
  await page.check('#extended-reading');
  await page.click('#save-settings');
  await waitForText(page, '#status', 'Preferences saved');
  assert.equal((await server.call('GetSettings')).extendedReading, true);
  assert.equal(server.settingsOnDisk().extendedReading, true);

  await page.click('#clear');
  await waitForChips(page, 0);
  await loadPath(page, manifest);
  await waitForChips(page, 1);
  const [file] = await server.call('Files');
  assert.equal(file.valid, true);
  assert.equal(file.keys, 18);
  await showView(page, 'inspect', 'Inspect files');
  await waitForView(page, '.metrics');
  assert.equal(await page.locator('#extended-hint').count(), 0);
  assert.match(await textOf(page, '.table-scroll'), /\$\[2\]\.metadata\.name/);
});

test('the switch shows the preference in force', async (t) => {
  const { page } = await session.open(t, { settingsFile: JSON.stringify({ extendedReading: true }) });
  await showView(page, 'settings', 'Settings');
  assert.equal(await page.isChecked('#extended-reading'), true);
});
