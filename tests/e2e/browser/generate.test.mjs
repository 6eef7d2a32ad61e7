// The Generate view and its example dialog: the sources, the preview, the
// destination, and saving only to a new file.
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { tempFolder } from '../support/files.mjs';
import { fixture, showView, textOf, waitForText } from '../support/page.mjs';
import { useBrowser } from '../support/workspace.mjs';

const session = useBrowser();

async function openGenerate(t, files) {
  const opened = await session.open(t, { files });
  await showView(opened.page, 'generate', 'Generate .env.example');
  return opened;
}

async function previewExample(page) {
  await page.click('#generate-preview');
  await waitForText(page, '#dialog-title', 'Example configuration');
}

test('without a valid .env file there is nothing to preview', async (t) => {
  const { page } = await openGenerate(t, [fixture('ui/staging.json'), fixture('ui/broken.yaml')]);
  assert.equal(await page.locator('#env-source option').count(), 0);
  assert.equal(await page.locator('#generate-preview').isDisabled(), true);
  assert.equal(await textOf(page, '.generator > p.muted:last-child'), 'Load a valid .env file to generate an example.');
});

test('the sources are the valid .env files, the selected one chosen', async (t) => {
  const { page } = await session.open(t, {
    files: [fixture('ui/staging.json'), fixture('ui/.env'), fixture('ui/.env.example')],
  });
  await page.locator('.file-select').nth(2).click();
  await showView(page, 'generate', 'Generate .env.example');
  assert.deepEqual(await page.locator('#env-source option').allTextContents(), ['.env', '.env.example']);
  assert.equal(await page.$eval('#env-source', (s) => s.selectedOptions[0].textContent), '.env.example');
  assert.equal(await page.locator('.generator .muted', { hasText: 'Load a valid' }).count(), 0);
});

test('the example saves to a new file, as previewed, with the destination browsed for', async (t) => {
  const destination = join(tempFolder(t), '.env.example');
  const { page, server } = await openGenerate(t, [fixture('ui/.env')]);
  await page.check('#keep-safe');
  await previewExample(page);
  const preview = await textOf(page, '#preview');
  assert.match(preview, /^PORT=8080$/m, 'safe defaults kept');
  assert.doesNotMatch(preview, /s3cret|ghp_/);
  assert.equal(await textOf(page, '#dialog-save'), 'Save new file…');
  assert.equal(await page.getAttribute('#destination', 'placeholder'), 'Choose a new file or paste its full path');

  await server.answer({ paths: [destination] });
  await page.click('#browse-destination');
  await page.waitForFunction((d) => document.getElementById('destination').value === d, destination);
  const asked = (await server.dialogsAsked()).at(-1);
  assert.deepEqual([asked.kind, asked.title, asked.detail], ['saveFile', 'Choose a new output file', '.env.example']);

  // The option changing behind the dialog does not change what is saved.
  await page.evaluate(() => {
    const keep = document.getElementById('keep-safe');
    keep.checked = false;
    keep.dispatchEvent(new Event('change'));
  });
  await page.check('#reviewed');
  await page.click('#dialog-save');
  await waitForText(page, '#status', `Output saved to ${destination}`);
  assert.equal(await page.locator('#dialog').isHidden(), true);
  assert.equal(readFileSync(destination, 'utf8'), preview);
});

test('a cancelled browse leaves the destination as it was', async (t) => {
  const { page, server } = await openGenerate(t, [fixture('ui/.env')]);
  await previewExample(page);
  await page.fill('#destination', '/tmp/typed/.env.example');
  await server.answer({ paths: [] });
  await page.click('#browse-destination');
  await page.waitForFunction(() => document.getElementById('content').getAttribute('aria-busy') === 'false');
  assert.equal((await server.dialogsAsked()).at(-1).kind, 'saveFile');
  assert.equal(await page.inputValue('#destination'), '/tmp/typed/.env.example');
});

test('the example dialog asks for review and never overwrites a file', async (t) => {
  const existing = join(tempFolder(t), 'taken.env');
  writeFileSync(existing, 'KEEP=me\n');
  const { page } = await openGenerate(t, [fixture('ui/.env')]);
  await previewExample(page);
  await page.fill('#destination', existing);
  await page.click('#dialog-save');
  await waitForText(page, '#notice', 'review the example and confirm its destination first');

  await page.check('#reviewed');
  await page.click('#dialog-save');
  await waitForText(page, '#notice', 'destination already exists; choose a new file name');
  assert.equal(await textOf(page, '#status'), 'Action failed');
  assert.equal(await page.locator('#dialog').isVisible(), true);
  assert.equal(await page.inputValue('#destination'), existing);
  assert.equal(readFileSync(existing, 'utf8'), 'KEEP=me\n');
});

test('a save that finishes after its dialog was cancelled leaves the next dialog open', async (t) => {
  const destination = join(tempFolder(t), '.env.example');
  const { page } = await openGenerate(t, [fixture('ui/.env')]);
  await previewExample(page);
  let release;
  const held = new Promise((resolve) => (release = resolve));
  await page.route('**/api/call/SaveExampleTo', async (route) => {
    await held;
    await route.continue();
  });
  await page.fill('#destination', destination);
  await page.check('#reviewed');
  await page.click('#dialog-save');
  await page.click('#dialog-cancel');
  await showView(page, 'inspect', 'Inspect files');
  await page.click('#reveal');
  await waitForText(page, '#dialog-title', 'Reveal configuration values?');

  release();
  await waitForText(page, '#status', `Output saved to ${destination}`);
  assert.equal(await page.locator('#dialog').isVisible(), true);
  assert.equal(await textOf(page, '#dialog-title'), 'Reveal configuration values?');
});
