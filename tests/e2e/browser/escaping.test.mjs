// Texts from files and from the backend are shown as text: markup in them
// never becomes elements and never runs.
import assert from 'node:assert/strict';
import { copyFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';

import { fixture, textOf, waitForChips, waitForText } from '../support/page.mjs';
import { useBrowser } from '../support/workspace.mjs';

const session = useBrowser();

const markupNames = [
  '<img src=x onerror="window.ran=1">.env',
  `" autofocus onfocus="window.ran=2" x='.json`,
  '<svg onload=window.ran=3>.toml',
];

function filesNamed(t, names) {
  const folder = mkdtempSync(join(tmpdir(), 'varnel-e2e-markup-'));
  t.after(() => rmSync(folder, { recursive: true, force: true }));
  const source = { env: 'e2e/.env', json: 'valid.json', toml: 'app.toml' };
  return names.map((name) => {
    const path = join(folder, name);
    copyFileSync(fixture(source[name.split('.').pop()]), path);
    return path;
  });
}

test('file names and paths holding markup are shown as text', async (t) => {
  const paths = filesNamed(t, markupNames);
  const { page } = await session.open(t, { files: paths });
  await waitForChips(page, 3);
  assert.deepEqual(await page.locator('.file-chip strong').allTextContents(), markupNames);
  assert.deepEqual(await page.locator('.file-select').evaluateAll((b) => b.map((x) => x.title)), paths);
  assert.equal(
    await page.locator('.file-remove').nth(1).getAttribute('aria-label'),
    `Remove ${markupNames[1]} from workspace`,
  );
  assert.equal(await page.locator('#file-list img, #file-list script').count(), 0);
  assert.equal(await page.evaluate(() => window.ran), undefined);
});

test('markup in a backend message is shown as text', async (t) => {
  const { page, server } = await session.open(t);
  const message = '<img src=x onerror="window.ran=4"> & "quotes"';
  await server.answer({ error: message });
  await page.click('#add-files');
  await page.click('#browse-load');
  await waitForText(page, '#notice', message);
  assert.equal(await page.locator('#notice img').count(), 0);
  assert.equal(await page.evaluate(() => window.ran), undefined);
});

test('markup in dropped paths is loaded as a name, not run', async (t) => {
  const [path] = filesNamed(t, [markupNames[0]]);
  const { page, server } = await session.open(t);
  await server.drop([path]);
  await waitForChips(page, 1);
  assert.equal(await textOf(page, '.file-chip strong'), markupNames[0]);
  assert.equal(await page.evaluate(() => window.ran), undefined);
});

test('keys and values holding markup are shown as text in every view', async (t) => {
  const { page, server } = await session.open(t);
  await server.drop([fixture('ui/.env'), fixture('ui/staging.json')]);
  await waitForChips(page, 2);
  await page.click('#reveal');
  await page.click('#dialog-save');
  await waitForText(page, '#status', 'Session values revealed');
  const markupValue = '<img src=x onerror="window.ran=1">';
  await page.waitForFunction((v) => [...document.querySelectorAll('.value')].some((e) => e.textContent === v), markupValue);

  await page.locator('.file-select').nth(1).click();
  // Key paths write such names as JSON strings, with the brackets escaped.
  const markupKey = String.raw`["\u003cscript\u003ewindow.ran=2\u003c/script\u003e"]`;
  await page.waitForFunction((k) => document.querySelector('.table-scroll code')?.textContent === k, markupKey);
  assert.equal(await textOf(page, '.table-scroll .value'), '<b>bold</b>');
  assert.equal(await page.locator('#content img, #content script, #content b').count(), 0);

  const keyRowShown = (k) => [...document.querySelectorAll('.comparison tbody th code')].some((c) => c.textContent === k);
  await page.click('nav [data-mode="compare"]');
  await page.waitForFunction(keyRowShown, markupKey);
  await page.click('nav [data-mode="baseline"]');
  await page.selectOption('#actual-file', { label: 'staging.json (json)' });
  await page.selectOption('#baseline-file', { label: '.env (env)' });
  await page.waitForFunction(keyRowShown, markupKey);

  assert.equal(await page.locator('#content img, #content script, #content b').count(), 0);
  assert.equal(await page.evaluate(() => window.ran), undefined);
});
