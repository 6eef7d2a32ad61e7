// Switching views: titles, the navigation, the tools bar and which filters
// each view offers.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { fixture, textOf, waitForText } from '../support/page.mjs';
import { useBrowser } from '../support/workspace.mjs';

const session = useBrowser();
const files = [fixture('e2e/.env'), fixture('e2e/.env.example')];

const views = [
  ['inspect', 'Inspect files', ['all', 'errors', 'warnings', 'references', 'empty', 'possible secrets']],
  ['compare', 'Compare configurations', ['all', 'errors', 'warnings', 'missing', 'different', 'empty', 'possible secrets']],
  ['baseline', 'Compare against baseline', ['all', 'warnings', 'missing', 'extra', 'present', 'references', 'empty', 'possible secrets']],
  ['generate', 'Generate .env.example', null],
  ['settings', 'Settings', null],
];

const enabledFilters = (page) =>
  page.$$eval('#filter option', (options) => options.filter((o) => !o.disabled).map((o) => o.value));

async function show(page, mode) {
  await page.click(`nav [data-mode="${mode}"]`);
}

test('each view has its title, its active button and its filters', async (t) => {
  const { page } = await session.open(t, { files });
  for (const [mode, title, filters] of views) {
    await show(page, mode);
    await waitForText(page, '#title', title);
    assert.deepEqual(await page.$$eval('nav .active', (b) => b.map((x) => x.dataset.mode)), [mode]);
    assert.equal(await page.locator('#tools').isVisible(), filters !== null, `tools bar in ${mode}`);
    if (filters) assert.deepEqual(await enabledFilters(page), filters, `filters of ${mode}`);
  }
});

test('the missing filter is named for the baseline only in the Baseline view', async (t) => {
  const { page } = await session.open(t, { files });
  const missing = () => textOf(page, '#filter option[value="missing"]');
  assert.equal(await missing(), 'Missing / extra');
  await show(page, 'baseline');
  await waitForText(page, '#title', 'Compare against baseline');
  assert.equal(await missing(), 'Missing baseline keys');
  await show(page, 'compare');
  await waitForText(page, '#title', 'Compare configurations');
  assert.equal(await missing(), 'Missing / extra');
});

test('switching views sets the filter back to all results and keeps the search', async (t) => {
  const { page } = await session.open(t, { files });
  await page.selectOption('#filter', 'possible secrets');
  await page.fill('#search', 'api');
  await show(page, 'compare');
  await waitForText(page, '#title', 'Compare configurations');
  assert.equal(await page.inputValue('#filter'), 'all');
  assert.equal(await page.inputValue('#search'), 'api');
});

test('without files every view but Settings shows the empty state and no tools', async (t) => {
  const { page } = await session.open(t);
  for (const [mode, title] of views) {
    await show(page, mode);
    await waitForText(page, '#title', title);
    assert.equal(await page.locator('#tools').isHidden(), true);
    assert.equal(await page.locator('.empty-state').count(), mode === 'settings' ? 0 : 1, mode);
  }
});

test('a view switch is never held up by a running action', async (t) => {
  const { page } = await session.open(t, { files });
  await page.evaluate(() => {
    document.querySelector('.file-remove').click();
    document.querySelector('nav [data-mode="compare"]').click();
  });
  await waitForText(page, '#title', 'Compare configurations');
  await page.waitForFunction(() => document.querySelectorAll('.file-chip').length === 1);
});
