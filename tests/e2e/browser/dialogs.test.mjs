// The dialog tells its own failures where the user looks, opens on its
// primary field or button, is submitted with Ctrl+Enter, and gives focus
// back to what opened it.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { tempFolder } from '../support/files.mjs';
import { fixture, textOf, waitForChips, waitForText } from '../support/page.mjs';
import { useBrowser } from '../support/workspace.mjs';

const session = useBrowser();
const files = [fixture('ui/.env'), fixture('ui/.env.example')];
const refusal = 'review the destination and explicitly confirm any included values';

// The dialog's own notice reads `text` and is seen: inside the open dialog,
// not under anything.
async function dialogSays(page, text) {
  await waitForText(page, '#dialog-notice', text);
  const seen = await page.evaluate(() => {
    const notice = document.getElementById('dialog-notice');
    const box = notice.getBoundingClientRect();
    const top = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
    return box.height > 0 && notice.contains(top) && document.getElementById('dialog').contains(notice);
  });
  assert.ok(seen, 'the notice shows inside the dialog');
}

test('a failed save or load shows its message inside the dialog', async (t) => {
  const folder = tempFolder(t);
  const { page } = await session.open(t, { files });
  await page.click('#export');
  await page.locator('#destination').waitFor();
  await page.fill('#destination', `${folder}/report.html`);
  await page.click('#dialog-save');
  await dialogSays(page, refusal);

  await page.fill('#destination', 'relative/report.html');
  await page.check('#reviewed');
  await page.click('#dialog-save');
  await dialogSays(page, await textOf(page, '#notice'));
  assert.notEqual(await textOf(page, '#dialog-notice'), refusal, 'the newer failure replaced the old one');
  await page.click('#dialog-cancel');

  await page.click('#add-files');
  assert.equal(await page.locator('#dialog-notice').isHidden(), true, 'a new opening starts without a notice');
  await page.click('#dialog-save');
  await dialogSays(page, 'Error: Enter a full file or folder path.');
});

test('each dialog opens on its primary field or button', async (t) => {
  const { page } = await session.open(t, { files });
  const focused = () => page.evaluate(() => document.activeElement?.id);
  for (const [opener, primary] of [
    ['#add-files', 'load-paths'],
    ['#add-folder', 'load-paths'],
    ['#export', 'destination'],
    ['#reveal', 'dialog-save'],
  ]) {
    await page.click(opener);
    await page.locator('#dialog').waitFor({ state: 'visible' });
    await page.waitForFunction((id) => document.activeElement?.id === id, primary);
    assert.equal(await focused(), primary, opener);
    await page.keyboard.press('Escape');
    await page.locator('#dialog').waitFor({ state: 'hidden' });
  }
});

test('Ctrl+Enter loads the typed paths and focus returns to the button that opened the dialog', async (t) => {
  const { page } = await session.open(t);
  await page.focus('#add-files');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.activeElement?.id === 'load-paths');
  await page.keyboard.type(fixture('valid.json'));
  await page.keyboard.press('Control+Enter');
  await waitForChips(page, 1);
  await waitForText(page, '#status', 'Files loaded');
  await page.waitForFunction(() => document.activeElement?.id === 'add-files');
});

test('closing the dialog gives focus back to its opener', async (t) => {
  const { page } = await session.open(t, { files });
  await page.focus('#export');
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => document.activeElement?.id === 'destination');
  await page.keyboard.press('Escape');
  await page.waitForFunction(() => document.activeElement?.id === 'export');
});
