// Failures reach the notice line exactly as the backend words them.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { fixture, textOf, waitForChips, waitForText } from '../support/page.mjs';
import { useBrowser } from '../support/workspace.mjs';

const session = useBrowser();

test('a backend failure shows its text unchanged and the status says the action failed', async (t) => {
  const { page, server } = await session.open(t);
  await server.answer({ error: 'the file chooser could not be opened' });
  await page.click('#add-files');
  await page.click('#browse-load');
  await waitForText(page, '#notice', 'the file chooser could not be opened');
  assert.equal(await textOf(page, '#status'), 'Action failed');
  assert.equal(await page.getAttribute('#notice', 'role'), 'status');
  assert.equal(await page.locator('#dialog').isVisible(), true, 'the dialog stays open');
});

test('the next action clears an old notice', async (t) => {
  const { page, server } = await session.open(t);
  await server.answer({ error: 'the file chooser could not be opened' });
  await page.click('#add-files');
  await page.click('#browse-load');
  await waitForText(page, '#notice', 'the file chooser could not be opened');
  await page.fill('#load-paths', fixture('valid.json'));
  await page.click('#dialog-save');
  await waitForChips(page, 1);
  assert.equal(await page.locator('#notice').isHidden(), true);
  assert.equal(await textOf(page, '#notice'), '');
});
