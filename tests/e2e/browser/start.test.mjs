// The start sequence: the layout, the preferences and the files already
// loaded, and the notice of an unusable settings file.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { chipNames, fixture, textOf, waitForText } from '../support/page.mjs';
import { useBrowser } from '../support/workspace.mjs';

const session = useBrowser();

test('an empty workspace shows the layout, the empty state and nothing to act on', async (t) => {
  const { page } = await session.open(t);
  assert.equal(await page.title(), 'Varnel');
  assert.equal(await textOf(page, '#title'), 'Inspect files');
  assert.equal(await textOf(page, 'nav .active'), 'Inspect');
  assert.deepEqual(await page.locator('nav button').allTextContents(), [
    'Inspect', 'Compare', 'Baseline', 'Generate example', 'Settings',
  ]);
  assert.equal(await textOf(page, '#status'), 'Ready');
  assert.equal(await textOf(page, '#counts'), '0 files · 0 errors · 0 warnings');
  // The plus is drawn: a fullwidth plus sign is missing from common fonts.
  assert.equal((await textOf(page, '#add-files')).trim(), 'Add files');
  assert.equal(await page.locator('#add-files svg[aria-hidden="true"]').count(), 1);
  assert.ok(await page.locator('.empty-state #empty-add').isVisible());
  assert.equal(await page.locator('#notice').isHidden(), true);
  assert.equal(await page.locator('#tools').isHidden(), true);
  assert.equal(await page.locator('#export').isDisabled(), true);
  assert.equal(await page.locator('#clear').isDisabled(), true);
  assert.equal(await page.evaluate(() => document.documentElement.dataset.theme), 'dark');
});

test('the saved theme is applied at start', async (t) => {
  const { page } = await session.open(t, { settingsFile: JSON.stringify({ theme: 'system' }) });
  await page.waitForFunction(() => document.documentElement.dataset.theme === 'system');
  assert.equal(await page.locator('#notice').isHidden(), true);
});

test('an unusable settings file is announced even though the page subscribed later', async (t) => {
  const { page } = await session.open(t, { settingsFile: JSON.stringify({ theme: 'neon' }) });
  await waitForText(page, '#notice', 'Settings were unreadable. Safe defaults are active.');
  assert.equal(await page.evaluate(() => document.documentElement.dataset.theme), 'dark');
});

test('files loaded before the page opened are listed, the first one selected', async (t) => {
  const { page } = await session.open(t, { files: [fixture('valid.json'), fixture('app.toml')] });
  assert.deepEqual(await chipNames(page), ['valid.json', 'app.toml']);
  assert.equal(await textOf(page, '.file-chip.selected strong'), 'valid.json');
  assert.equal(await page.locator('#tools').isVisible(), true);
  assert.equal(await page.locator('#export').isEnabled(), true);

  await page.reload();
  await page.waitForFunction(() => document.querySelectorAll('.file-chip').length === 2);
  assert.deepEqual(await chipNames(page), ['valid.json', 'app.toml']);
});
