// Events are live: a page learns the current state by calling, and hears only
// what happens after it subscribed. What start-up had to say reaches the
// first page alone.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { fixture, textOf, waitForChips, waitForText } from '../support/page.mjs';
import { useBrowser } from '../support/workspace.mjs';

const session = useBrowser();

const unreadable = 'Settings were unreadable. Safe defaults are active.';

// Lets the stream deliver anything it still had: a call's reply waits for
// the events published before it.
const settle = (page) => page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 300)));

test('a page opened after an import starts ready, not with the import\'s progress', async (t) => {
  const { page } = await session.open(t, { files: [fixture('valid.json'), fixture('app.toml'), fixture('broken.json')] });
  await waitForChips(page, 3);
  await settle(page);
  assert.equal(await textOf(page, '#status'), 'Ready');
});

test('a page that listens sees the progress of an import started elsewhere', async (t) => {
  const { page, server } = await session.open(t);
  await server.call('LoadPaths', [[fixture('valid.json')]]);
  await waitForText(page, '#status', 'Imported 1 / 1 files');
});

test('a reload starts ready again and hears only what comes after it', async (t) => {
  const { page, server } = await session.open(t);
  await server.call('LoadPaths', [[fixture('valid.json')]]);
  await waitForText(page, '#status', 'Imported 1 / 1 files');
  await page.reload();
  await waitForChips(page, 1);
  await settle(page);
  assert.equal(await textOf(page, '#status'), 'Ready');
  await server.call('LoadPaths', [[fixture('app.toml')]]);
  await waitForText(page, '#status', 'Imported 1 / 1 files');
});

test('the start-up notice reaches the first page once and no later one', async (t) => {
  const { page } = await session.open(t, { settingsFile: JSON.stringify({ theme: 'neon' }) });
  await waitForText(page, '#notice', unreadable);

  const other = await session.browser.open(page.url());
  t.after(() => other.close());
  await other.waitForFunction(() => document.getElementById('content')?.childElementCount > 0);
  await settle(other);
  assert.equal(await other.locator('#notice').isHidden(), true);

  await page.reload();
  await page.waitForFunction(() => document.getElementById('content')?.childElementCount > 0);
  await settle(page);
  assert.equal(await page.locator('#notice').isHidden(), true);
});
