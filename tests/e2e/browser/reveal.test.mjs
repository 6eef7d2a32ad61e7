// Revealing values asks first, hiding never does, and every change of the
// file list hides them again.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { fixture, textOf, waitForChips, waitForText } from '../support/page.mjs';
import { useBrowser } from '../support/workspace.mjs';

const session = useBrowser();
const files = [fixture('e2e/.env'), fixture('e2e/.env.example')];

async function askToReveal(page) {
  await page.click('#reveal');
  await page.locator('#dialog').waitFor({ state: 'visible' });
}

test('revealing asks for confirmation with the checkbox still cleared', async (t) => {
  const { page } = await session.open(t, { files });
  await askToReveal(page);
  assert.equal(await textOf(page, '#dialog-title'), 'Reveal configuration values?');
  assert.equal(
    await textOf(page, '#preview'),
    'Real values may include credentials. They will be shown only in this session. ' +
      'Hide them before taking screenshots or sharing your screen.',
  );
  assert.equal(await textOf(page, '#dialog-save'), 'Reveal values');
  assert.equal(await page.isChecked('#reveal'), false);
});

test('confirming reveals the values for this page', async (t) => {
  const { page } = await session.open(t, { files });
  await askToReveal(page);
  await page.click('#dialog-save');
  await waitForText(page, '#status', 'Session values revealed');
  assert.equal(await page.locator('#dialog').isHidden(), true);
  assert.equal(await page.isChecked('#reveal'), true);
});

for (const [how, close] of [
  ['Cancel', (page) => page.click('#dialog-cancel')],
  ['the close button', (page) => page.click('#dialog-close')],
  ['Escape', (page) => page.keyboard.press('Escape')],
]) {
  test(`closing the confirmation by ${how} keeps values hidden`, async (t) => {
    const { page } = await session.open(t, { files });
    await askToReveal(page);
    await close(page);
    await page.locator('#dialog').waitFor({ state: 'hidden' });
    assert.equal(await page.isChecked('#reveal'), false);
    assert.equal(await textOf(page, '#preview'), '');
    assert.notEqual(await textOf(page, '#status'), 'Session values revealed');
  });
}

test('hiding never asks, and a change of the file list hides values again', async (t) => {
  const { page } = await session.open(t, { files });
  await askToReveal(page);
  await page.click('#dialog-save');
  await waitForText(page, '#status', 'Session values revealed');

  await page.uncheck('#reveal');
  assert.equal(await page.locator('#dialog').isHidden(), true);

  await askToReveal(page);
  await page.click('#dialog-save');
  await waitForText(page, '#status', 'Session values revealed');
  await page.locator('.file-remove').nth(1).click();
  await waitForChips(page, 1);
  assert.equal(await page.isChecked('#reveal'), false);
});
