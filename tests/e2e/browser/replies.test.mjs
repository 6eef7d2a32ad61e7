// Replies that come late: a reply is applied only while the request it
// answers is the latest of its kind and the view or dialog that asked is
// still open. Each case holds a reply back the way a large file or a slow
// native dialog holds it, then lets it go.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { envFile, numberedKeys, tempFolder } from '../support/files.mjs';
import { fixture, showView, textOf, waitForChips, waitForText } from '../support/page.mjs';
import { holdReplies } from '../support/replies.mjs';
import { useBrowser } from '../support/workspace.mjs';

const session = useBrowser();
const settle = (ms = 300) => new Promise((resolve) => setTimeout(resolve, ms));
const idle = (page) => page.waitForFunction(() => document.getElementById('content').getAttribute('aria-busy') === 'false');
const barText = (page) => textOf(page, '.pagination span');

const views = [
  { mode: 'inspect', title: 'Inspect files', operation: 'Inspect', size: 100 },
  { mode: 'compare', title: 'Compare configurations', operation: 'Compare', size: 40 },
];

for (const view of views) {
  test(`a double click on Next or Previous turns one page in the ${view.mode} view`, async (t) => {
    const file = envFile(tempFolder(t), 'paged.env', view.size + 50, numberedKeys);
    const { page } = await session.open(t, { files: [file] });
    if (view.mode !== 'inspect') await showView(page, view.mode, view.title);
    await page.locator('#next').waitFor();
    const pages = Number((await barText(page)).match(/of (\d+)$/)[1]);

    for (const [button, expected] of [['#next', `Page 2 of ${pages}`], ['#previous', `Page 1 of ${pages}`]]) {
      const held = await holdReplies(page, view.operation);
      await page.dblclick(button);
      await held.arrived(1);
      await settle();
      assert.equal(held.count(), 1, `${button}: one request for a double click`);
      await held.stop();
      await page.waitForFunction((e) => document.querySelector('.pagination span')?.textContent.endsWith(e), expected);
      await settle();
      assert.match(await barText(page), new RegExp(`${expected}$`));
      assert.ok((await page.locator('.table-scroll tbody code').count()) > 0, 'the page shows rows');
    }
    assert.equal(await page.isDisabled('#previous'), true, 'Previous is disabled on the first page');
    assert.equal(await page.isDisabled('#next'), false);
  });
}

test('cancelling the export dialog while its destination picker is open drops the answer', async (t) => {
  const { page, server } = await session.open(t, { files: [fixture('ui/.env')] });
  await page.click('#export');
  await waitForText(page, '#dialog-title', 'Export HTML report');
  const held = await holdReplies(page, 'ChooseDestination');
  await server.answer({ paths: ['/tmp/varnel-late-destination.html'] });
  await page.click('#browse-destination');
  await held.arrived(1);
  await page.click('#dialog-cancel');
  await held.stop();
  await idle(page);
  await settle();
  assert.equal(await page.locator('#dialog').isVisible(), false);
  assert.equal(await page.locator('#notice').isHidden(), true, await textOf(page, '#notice'));
  assert.notEqual(await textOf(page, '#status'), 'Action failed');
});

test('a picker answer that comes after its dialog was cancelled closes no other dialog', async (t) => {
  const { page, server } = await session.open(t, { files: [fixture('ui/.env')] });
  await page.click('#add-files');
  await waitForText(page, '#dialog-title', 'Add configuration files');
  const held = await holdReplies(page, 'AddFiles');
  await server.answer({ paths: [fixture('ui/staging.json')] });
  await page.click('#browse-load');
  await held.arrived(1);
  await page.click('#dialog-cancel');
  await page.click('#reveal');
  await waitForText(page, '#dialog-title', 'Reveal configuration values?');
  await held.stop();
  await waitForChips(page, 2);
  await idle(page);
  await settle();
  assert.equal(await page.locator('#dialog').isVisible(), true, 'the reveal question stays open');
  assert.equal(await textOf(page, '#dialog-title'), 'Reveal configuration values?');
  assert.equal(await textOf(page, '#dialog-save'), 'Reveal values');
});

test('the last report format chosen wins, whatever order the previews come back in', async (t) => {
  const folder = tempFolder(t);
  const { page } = await session.open(t, { files: [fixture('ui/.env')] });
  await page.click('#export');
  await waitForText(page, '#dialog-title', 'Export HTML report');
  const held = await holdReplies(page, 'PreviewReport');
  await page.selectOption('#report-format', 'json');
  await held.arrived(1);
  await page.selectOption('#report-format', 'txt');
  await held.arrived(2);
  await held.release(1);
  await held.release(0);
  await held.stop();
  await idle(page);
  await settle();
  assert.equal(await page.inputValue('#report-format'), 'txt');
  assert.equal(await textOf(page, '#dialog-title'), 'Export TXT report');
  assert.match(await textOf(page, '#preview'), /^Varnel report\n/);

  const destination = join(folder, 'last-format.txt');
  await page.fill('#destination', destination);
  await page.check('#reviewed');
  await page.click('#dialog-save');
  await waitForText(page, '#status', `Output saved to ${destination}`);
  assert.match(readFileSync(destination, 'utf8'), /^Varnel report\n/);
});

test('a file dropped while the export dialog is open is in its preview and in the saved report', async (t) => {
  const folder = tempFolder(t);
  const { page, server } = await session.open(t, {
    files: [fixture('ui/.env')],
    settingsFile: JSON.stringify({ exportFormat: 'json' }),
  });
  await page.click('#export');
  await waitForText(page, '#dialog-title', 'Export JSON report');
  const previewFiles = () => page.evaluate(() => JSON.parse(document.getElementById('preview').textContent).files.length);
  assert.equal(await previewFiles(), 1);

  await server.drop([fixture('ui/staging.json')]);
  await waitForChips(page, 2);
  await page.waitForFunction(
    () => {
      try {
        return JSON.parse(document.getElementById('preview').textContent).files.length === 2;
      } catch {
        return false;
      }
    },
    undefined,
    { timeout: 5000 },
  );
  assert.equal(await page.isChecked('#reviewed'), false, 'a changed preview is reviewed again');

  const destination = join(folder, 'dropped.json');
  await page.fill('#destination', destination);
  await page.check('#reviewed');
  await page.click('#dialog-save');
  await waitForText(page, '#status', `Output saved to ${destination}`);
  assert.ok(existsSync(destination));
  assert.equal(JSON.parse(readFileSync(destination, 'utf8')).files.length, 2);
});
