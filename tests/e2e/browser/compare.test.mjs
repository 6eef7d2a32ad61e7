// The Compare view: both layouts of the matrix, the invalid and missing
// cells, the status tags, and paging by 40 rows.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { envFile, numberedKeys, tempFolder } from '../support/files.mjs';
import { fixture, showView, textOf, waitForText, waitForView } from '../support/page.mjs';
import { useBrowser } from '../support/workspace.mjs';

const session = useBrowser();
const same = [fixture('views/same_a.env'), fixture('views/same_b.env')];
const mixed = [fixture('ui/.env'), fixture('ui/staging.json'), fixture('ui/broken.yaml')];

async function openCompare(t, files) {
  const opened = await session.open(t, { files });
  await showView(opened.page, 'compare', 'Compare configurations');
  await waitForView(opened.page, '.comparison table');
  return opened;
}

const headings = (page) => page.locator('.comparison thead th').allTextContents();
const rowOf = (page, key) => page.locator('.comparison tbody tr', { has: page.locator(`th code:text-is("${key}")`) });

test('keys as rows: a column per file, its cells and the status tags', async (t) => {
  const { page } = await openCompare(t, mixed);
  assert.equal(
    await textOf(page, '.compare-intro p'),
    'Missing means a key exists in another valid file. Invalid files are not treated as empty configurations.',
  );
  assert.equal(await textOf(page, '#transpose'), 'Files as rows');
  assert.deepEqual(await headings(page), [
    'Key path', '.envenv', 'staging.jsonjson', 'broken.yamlyaml · INVALID', 'Status',
  ]);
  assert.equal(await page.locator('.comparison thead th').nth(2).getAttribute('title'), fixture('ui/staging.json'));
  assert.equal(await textOf(page, '.comparison thead th:nth-child(4) small'), 'yaml · INVALID');

  const rows = page.locator('.comparison tbody tr');
  const count = await rows.count();
  assert.ok(count > 5);
  assert.equal(await page.locator('.comparison tbody td.invalid-cell').count(), count, 'every row of the invalid file');
  assert.deepEqual([...new Set(await page.locator('td.invalid-cell').allTextContents())], ['Invalid file']);

  const extra = rowOf(page, 'EXTRA_ONLY');
  assert.equal(await extra.locator('td').nth(1).getAttribute('class'), 'missing-cell');
  assert.equal(await extra.locator('td').nth(1).textContent(), 'Missing');
  assert.equal(await extra.locator('td .value').textContent(), '••••••••');
  assert.deepEqual(await extra.locator('td:last-child .tag').allTextContents(), ['error', 'missing']);
  assert.deepEqual(
    await extra.locator('td:last-child .tag').evaluateAll((tags) => tags.map((x) => x.className)),
    ['tag warning', 'tag warning'],
  );
});

test('a key that agrees everywhere has the one good tag', async (t) => {
  const { page } = await openCompare(t, same);
  const port = rowOf(page, 'PORT');
  assert.deepEqual(await port.locator('.tag').allTextContents(), ['same']);
  assert.equal(await port.locator('.tag').getAttribute('class'), 'tag good');
});

test('files as rows: a column per key, the words under it, invalid files missing-styled', async (t) => {
  const { page } = await openCompare(t, mixed);
  await page.click('#transpose');
  await waitForText(page, '#transpose', 'Keys as rows');
  const heads = page.locator('.comparison thead th');
  assert.equal(await heads.first().textContent(), 'File / environment');
  const extra = page.locator('.comparison thead th', { has: page.locator('code:text-is("EXTRA_ONLY")') });
  assert.equal(await extra.locator('small').textContent(), 'error · missing');

  assert.deepEqual(await page.locator('.comparison tbody th').allTextContents(), ['.env', 'staging.json', 'broken.yaml']);
  const broken = page.locator('.comparison tbody tr').nth(2);
  const cells = broken.locator('td');
  assert.equal(await cells.count(), (await heads.count()) - 1, 'no status column');
  assert.deepEqual([...new Set(await cells.evaluateAll((c) => c.map((x) => x.className)))], ['missing-cell']);
  assert.deepEqual([...new Set(await cells.allTextContents())], ['Invalid file']);
  assert.equal(await page.locator('.comparison .invalid-cell').count(), 0);

  await page.click('#transpose');
  await waitForText(page, '#transpose', 'Files as rows');
  assert.equal(await textOf(page, '.comparison thead th'), 'Key path');
});

test('40 rows to a page; transposing keeps the page and the filter', async (t) => {
  const folder = tempFolder(t);
  const a = envFile(folder, 'a.env', 120, numberedKeys);
  const b = envFile(folder, 'b.env', 40, numberedKeys);
  const { page } = await openCompare(t, [a, b]);
  assert.equal(await textOf(page, '.pagination > span'), '120 matching entries · Page 1 of 3');
  assert.equal(await page.locator('.comparison tbody tr').count(), 40);

  await page.selectOption('#filter', 'missing');
  await waitForText(page, '.pagination > span', '80 matching entries · Page 1 of 2');
  await page.click('#next');
  await waitForText(page, '.pagination > span', '80 matching entries · Page 2 of 2');
  await page.click('#transpose');
  await waitForText(page, '#transpose', 'Keys as rows');
  assert.equal(await textOf(page, '.pagination > span'), '80 matching entries · Page 2 of 2');
  assert.equal(await textOf(page, '.comparison thead th:nth-child(2) code'), 'KEY_0080');
  assert.equal(await page.inputValue('#filter'), 'missing');
});

test('one file: asks for a second and still shows its keys', async (t) => {
  const { page } = await openCompare(t, [fixture('ui/.env')]);
  assert.equal(await textOf(page, '.compare-intro p'), 'Add a second file to compare environments.');
  assert.equal(await page.locator('.comparison tbody tr').count(), 13);
});

test('no matching key says so under the table', async (t) => {
  const { page } = await openCompare(t, same);
  await page.fill('#search', 'nothing like it');
  await waitForText(page, '.comparison > p.muted', 'No matching keys. Inspect invalid files for syntax errors.');
  assert.equal(await page.locator('.comparison tbody tr').count(), 0);
  assert.equal(await page.locator('#next').isDisabled(), true);
});
