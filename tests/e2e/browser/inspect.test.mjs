// The Inspect view: the metrics, the key table and its values, paging, the
// diagnostics with their own filter and search, and the fallback.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { envFile, numberedKeys, tempFolder } from '../support/files.mjs';
import { confirmReveal, fixture, groupedIn, textOf, waitForText, waitForView } from '../support/page.mjs';
import { useBrowser } from '../support/workspace.mjs';

const session = useBrowser();
const env = fixture('ui/.env');
const mask = '••••••••';

const cellTexts = (page, column) =>
  page.locator(`.table-scroll tbody tr td:nth-child(${column})`).allTextContents();
const keys = (page) => cellTexts(page, 1);
const findingKeys = (page) => page.locator('.diagnostics li code').allTextContents();

test('the metrics and the key table show the file with masked values', async (t) => {
  const { page } = await session.open(t, { files: [env] });
  await waitForView(page, '.metrics');
  assert.deepEqual(await page.locator('.metric span').allTextContents(), [
    'Syntax', 'Normalized entries', 'Empty values', 'Possible secrets',
  ]);
  assert.deepEqual(await page.locator('.metric strong').allTextContents(), ['Valid', '13', '1', '3']);
  assert.equal(await page.locator('.metric strong.good').textContent(), 'Valid');
  assert.equal(await textOf(page, '.section-label h2'), 'Key tree');
  assert.equal(await textOf(page, '.section-label span'), 'Containers and indexed arrays are explicit');
  assert.deepEqual(await page.locator('.table-scroll th').allTextContents(), ['Key path', 'Type', 'Value']);

  const row = (key) => page.locator('.table-scroll tbody tr', { has: page.locator(`code:text-is("${key}")`) });
  assert.equal(await row('APP_ENV').locator('.tag').textContent(), 'string');
  assert.equal(await row('APP_ENV').locator('.value').textContent(), mask);
  assert.equal(await row('APP_ENV').locator('.value.sensitive').count(), 0);
  assert.equal(await row('EMPTY_VALUE').locator('.value').textContent(), '(empty)');
  assert.equal(await row('API_TOKEN').locator('.value.sensitive').textContent(), mask);
  assert.equal(await row('API_TOKEN').locator('.tag.warning').textContent(), 'Possible secret');
  // The key cell tells where the key is defined.
  assert.equal(await row('APP_ENV').locator('td').first().getAttribute('title'), 'line 2');
  assert.equal(await row('API_TOKEN').locator('td').first().getAttribute('title'), 'line 7');
});

test('revealing shows the real values, an empty one still as (empty)', async (t) => {
  const { page } = await session.open(t, { files: [env] });
  await waitForView(page, '.metrics');
  await page.click('#reveal');
  await confirmReveal(page);
  await page.waitForFunction(() => document.querySelector('.value')?.textContent === 'production');
  const values = await cellTexts(page, 3);
  assert.ok(values.includes('s3cret-valuePossible secret'), values.join(' | '));
  assert.ok(values.includes('(empty)'));
});

test('an invalid file shows Invalid, the spanning row and its error', async (t) => {
  const { page } = await session.open(t, { files: [fixture('ui/broken.yaml')] });
  await waitForView(page, '.metrics');
  assert.equal(await page.locator('.metric strong.error-text').textContent(), 'Invalid');
  const only = page.locator('.table-scroll tbody td');
  assert.equal(await only.count(), 1);
  assert.equal(await only.getAttribute('colspan'), '3');
  assert.equal(await only.getAttribute('class'), 'muted');
  assert.equal(await only.textContent(), 'No matching entries. Review diagnostics below.');
  assert.equal(await textOf(page, '.pagination > span'), '0 matching entries · Page 1 of 1');
  assert.equal(await page.locator('#previous').isDisabled(), true);
  assert.equal(await page.locator('#next').isDisabled(), true);
  assert.equal(await page.locator('.diagnostics li .tag.error').textContent(), 'error');
  assert.match(await textOf(page, '.diagnostics li p'), /Line \d+$/);
});

test('paging walks the pages; the ends disable their button; totals are grouped', async (t) => {
  const big = envFile(tempFolder(t), 'big.env', 1234, numberedKeys);
  const { page } = await session.open(t, { files: [big] });
  await waitForView(page, '.metrics');
  const total = await groupedIn(page, 1234);
  assert.equal((await page.locator('.metric strong').allTextContents())[1], total);
  assert.equal(await textOf(page, '.pagination > span'), `${total} matching entries · Page 1 of 13`);
  assert.equal(await page.locator('#previous').isDisabled(), true);
  assert.equal((await keys(page)).length, 100);

  await page.click('#next');
  await waitForText(page, '.pagination > span', `${total} matching entries · Page 2 of 13`);
  assert.equal((await keys(page))[0], 'KEY_0100');
  assert.equal(await page.locator('#previous').isEnabled(), true);
  await page.click('#previous');
  await waitForText(page, '.pagination > span', `${total} matching entries · Page 1 of 13`);

  for (let n = 2; n <= 13; n += 1) {
    await page.click('#next');
    await waitForText(page, '.pagination > span', `${total} matching entries · Page ${n} of 13`);
  }
  assert.deepEqual(await keys(page), Array.from({ length: 34 }, (_, i) => `KEY_${1200 + i}`));
  assert.equal(await page.locator('#next').isDisabled(), true);
});

test('a search narrows the entries by key and the findings by key or message', async (t) => {
  const { page } = await session.open(t, { files: [env] });
  await waitForView(page, '.metrics');
  await page.fill('#search', 'db_');
  await waitForText(page, '.pagination > span', '1 matching entries · Page 1 of 1');
  assert.deepEqual(await keys(page), ['DB_PASSWORD']);
  assert.deepEqual(await findingKeys(page), ['DB_PASSWORD']);
  assert.equal(await textOf(page, '.diagnostics .section-label span'), '1 findings');

  // Messages count for findings, never for entries.
  await page.fill('#search', 'VARIABLE CYCLE');
  await waitForText(page, '.pagination > span', '0 matching entries · Page 1 of 1');
  assert.deepEqual(await findingKeys(page), ['LOOP_B']);

  await page.fill('#search', 'zzz');
  await waitForText(page, '.diagnostics .muted', 'No matching diagnostics.');
  assert.equal(await textOf(page, '.diagnostics .section-label span'), '0 findings');
});

test('a filter narrows the entries and the findings alike', async (t) => {
  const { page } = await session.open(t, { files: [env] });
  await waitForView(page, '.metrics');
  await page.selectOption('#filter', 'references');
  await waitForText(page, '.pagination > span', '2 matching entries · Page 1 of 1');
  assert.deepEqual(await keys(page), ['CACHE_URL', 'LOOP_B']);
  assert.deepEqual(await findingKeys(page), ['CACHE_URL', 'LOOP_B']);

  await page.selectOption('#filter', 'possible secrets');
  await waitForText(page, '.pagination > span', '3 matching entries · Page 1 of 1');
  assert.deepEqual(await findingKeys(page), ['DB_PASSWORD', 'DATABASE_URL', 'API_TOKEN']);
  await page.selectOption('#filter', 'empty');
  await waitForText(page, '.pagination > span', '1 matching entries · Page 1 of 1');
  assert.deepEqual(await findingKeys(page), ['EMPTY_VALUE']);
});

test('a finding shows its key, message and line; the summary has no key', async (t) => {
  const { page } = await session.open(t, { files: [env] });
  await waitForView(page, '.diagnostics li');
  const item = (n) => page.locator('.diagnostics li').nth(n);
  assert.equal(await item(0).locator('.tag').getAttribute('class'), 'tag warning');
  assert.equal(await item(0).locator('strong').textContent(), 'CACHE_URL');
  assert.equal(
    await item(0).locator('p').textContent(),
    'Variable REDIS_HOST is not defined in this file. Process environment and other files are not consulted. Line 8',
  );
  assert.equal(await item(0).locator('p .muted').textContent(), 'Line 8');
  assert.equal(await item(2).locator('p .muted').count(), 0, 'a finding on line 0 has no line note');

  const summary = item(6);
  assert.equal(await summary.locator('.tag').getAttribute('class'), 'tag info');
  assert.equal(await summary.locator('strong').textContent(), '');
  assert.equal(await summary.locator('code').count(), 0);
  assert.match(await summary.locator('p').textContent(), /^13 normalized entries inspected\./);
});

test('the list stops at 200 findings and says so only beyond', async (t) => {
  const folder = tempFolder(t);
  const many = envFile(folder, 'many.env', 201, (i) => `EMPTY_${i}=`);
  const enough = envFile(folder, 'enough.env', 200, (i) => `EMPTY_${i}=`);
  const { page } = await session.open(t, { files: [many, enough] });
  await waitForView(page, '.diagnostics li');
  await page.selectOption('#filter', 'empty');
  await waitForText(page, '.diagnostics .section-label span', '201 findings');
  assert.equal(await page.locator('.diagnostics li').count(), 200);
  assert.equal(
    await textOf(page, '.diagnostics > p.muted'),
    'Showing the first 200 findings. Search by key to narrow the list; exported reports contain all findings.',
  );

  await page.locator('.file-select').nth(1).click();
  await waitForText(page, '.diagnostics .section-label span', '200 findings');
  assert.equal(await page.locator('.diagnostics li').count(), 200);
  assert.equal(await page.locator('.diagnostics > p.muted').count(), 0);
});

test('a file gone from the workspace shows the fallback and the error', async (t) => {
  const { page, server } = await session.open(t, { files: [env, fixture('ui/.env.example')] });
  await waitForView(page, '.metrics');
  const [, second] = await server.call('Files');
  await server.call('Remove', [second.id]);
  await page.locator('.file-select').nth(1).click();
  await waitForText(page, '#notice', 'choose a loaded file');
  assert.equal(await textOf(page, '#content'), 'Unable to display this view. Choose a loaded file or try again.');
});
