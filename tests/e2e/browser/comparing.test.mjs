// Comparing as a compare tool does: a choice of files, value groups that
// say which files agree without showing a value, next and previous
// difference across pages, the shortcuts, where each key stands with its
// copy buttons, paging to the ends, and files read again by Reload or when
// they change on disk. Late replies and double keystrokes included.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { envFile, numberedKeys, tempFolder } from '../support/files.mjs';
import { confirmReveal, showView, textOf, waitForText, waitForView } from '../support/page.mjs';
import { holdReplies } from '../support/replies.mjs';
import { useBrowser } from '../support/workspace.mjs';

const session = useBrowser();
const settle = (ms = 300) => new Promise((resolve) => setTimeout(resolve, ms));

function writeFiles(t, files) {
  const folder = tempFolder(t);
  return Object.entries(files).map(([name, text]) => {
    writeFileSync(join(folder, name), text);
    return join(folder, name);
  });
}

async function openCompare(t, files, prepare) {
  const opened = await session.open(t, { files, prepare });
  await showView(opened.page, 'compare', 'Compare configurations');
  await waitForView(opened.page, '.comparison table');
  return opened;
}

const headings = (page) => page.locator('.comparison thead th').allTextContents();
const rowOf = (page, key) => page.locator('.comparison tbody tr', { has: page.locator(`th code:text-is("${key}")`) });
const badges = (row) => row.locator('.group').allTextContents();
const selectedKey = (page) => page.evaluate(() => document.querySelector('.comparison tbody tr.selected th code')?.textContent ?? null);
const focusedKey = (page) => page.evaluate(() => document.activeElement?.matches('tr.selected') ? document.activeElement.querySelector('th code').textContent : null);

test('a choice of two of three files compares those two; a late reply of an older choice is dropped', async (t) => {
  const files = writeFiles(t, {
    '.env': 'PORT=1\nDEBUG=1\n',
    '.env.production': 'PORT=1\n',
    'other.env': 'PORT=2\nONLY_HERE=1\n',
  });
  const { page } = await openCompare(t, files);
  assert.deepEqual(await page.locator('.compare-files label').allTextContents(), [' .env', ' .env.production', ' other.env']);
  assert.equal(await page.locator('[data-choose]:checked').count(), 3, 'every file is on at first');

  const held = await holdReplies(page, 'Compare');
  await page.locator('.compare-files label', { hasText: 'other.env' }).locator('input').uncheck();
  await held.arrived(1);
  await page.locator('.compare-files label', { hasText: '.env.production' }).locator('input').uncheck();
  await page.locator('.compare-files label', { hasText: '.env.production' }).locator('input').check();
  await held.arrived(3);
  await held.release(2);
  await waitForText(page, '.pagination > span', '2 matching entries · Page 1 of 1');
  await held.release(0);
  await held.release(1);
  await settle();
  await held.stop();
  assert.deepEqual(await headings(page), ['Key path', '.envenv', '.env.productionenv', 'Status']);
  assert.equal(await rowOf(page, 'ONLY_HERE').count(), 0, 'a key of the file left out makes no row');
  assert.deepEqual(await rowOf(page, 'PORT').locator('.tag').allTextContents(), ['same']);

  await showView(page, 'inspect', 'Inspect files');
  await showView(page, 'compare', 'Compare configurations');
  assert.equal(await page.locator('[data-choose]:checked').count(), 2, 'the choice stays while the files stay loaded');
});

test('"Leave out invalid files" leaves them out, and the filters work on the rest', async (t) => {
  const files = writeFiles(t, { 'a.env': 'A=1\nB=1\n', 'b.env': 'A=1\n', 'broken.json': '{' });
  const { page } = await openCompare(t, files);
  assert.deepEqual(await rowOf(page, 'A').locator('.tag').allTextContents(), ['error']);
  await page.click('#leave-out-invalid');
  await page.locator('#leave-out-invalid').waitFor({ state: 'detached' });
  await page.waitForFunction(() => document.querySelectorAll('.comparison thead th').length === 4);
  assert.deepEqual(await rowOf(page, 'A').locator('.tag').allTextContents(), ['same']);
  assert.equal(await page.locator('.compare-files label', { hasText: 'broken.json' }).locator('input').isChecked(), false);
  await page.selectOption('#filter', 'missing');
  await waitForText(page, '.pagination > span', '1 matching entries · Page 1 of 1');
  await page.selectOption('#filter', 'errors');
  await waitForText(page, '.pagination > span', '0 matching entries · Page 1 of 1');
});

test('masked cells carry value groups, A A B, and the differing cell is marked', async (t) => {
  const files = writeFiles(t, { 'a.env': 'PORT=8080\nHOST=x\n', 'b.env': 'PORT=8080\nHOST=x\n', 'c.env': 'PORT=9090\n' });
  const { page } = await openCompare(t, files);
  const port = rowOf(page, 'PORT');
  assert.deepEqual(await port.locator('.value').allTextContents(), ['••••••••', '••••••••', '••••••••']);
  assert.deepEqual(await badges(port), ['A', 'A', 'B']);
  assert.deepEqual(await port.locator('td').evaluateAll((c) => c.slice(0, 3).map((x) => x.className)), ['', '', 'differs']);
  assert.deepEqual(await badges(rowOf(page, 'HOST')), ['A', 'A'], 'a missing cell has no group');

  await page.click('#reveal');
  await confirmReveal(page);
  assert.deepEqual(await badges(rowOf(page, 'PORT')), ['A', 'A', 'B'], 'the same groups revealed');
  assert.deepEqual(await rowOf(page, 'PORT').locator('.value').allTextContents(), ['8080', '8080', '9090']);
});

// 100 keys, two pages of 40 and one of 20: differences at KEY_0005 and
// KEY_0060 (page 2) only.
function pagedPair(t) {
  const folder = tempFolder(t);
  const a = envFile(folder, 'a.env', 100, numberedKeys);
  const b = envFile(folder, 'b.env', 100, (i) => (i === 5 || i === 60 ? `KEY_${String(i).padStart(4, '0')}=changed` : numberedKeys(i)));
  return [a, b];
}

test('F7 and Shift+F7 step to the next and previous difference across a page boundary', async (t) => {
  const { page } = await openCompare(t, pagedPair(t));
  await page.keyboard.press('F7');
  await page.waitForFunction(() => document.querySelector('tr.selected th code')?.textContent === 'KEY_0005');
  assert.equal(await focusedKey(page), 'KEY_0005', 'the row is focused');
  await page.keyboard.press('F7');
  await waitForText(page, '.pagination > span', '100 matching entries · Page 2 of 3');
  await page.waitForFunction(() => document.querySelector('tr.selected th code')?.textContent === 'KEY_0060');
  assert.equal(await focusedKey(page), 'KEY_0060');
  await page.keyboard.press('F7');
  await waitForText(page, '#status', 'No further difference');
  assert.equal(await selectedKey(page), 'KEY_0060', 'the last difference stays selected');
  await page.keyboard.press('Shift+F7');
  await waitForText(page, '.pagination > span', '100 matching entries · Page 1 of 3');
  await page.waitForFunction(() => document.querySelector('tr.selected th code')?.textContent === 'KEY_0005');
  await page.keyboard.press('Alt+ArrowDown');
  await page.waitForFunction(() => document.querySelector('tr.selected th code')?.textContent === 'KEY_0060');
  await page.keyboard.press('Alt+ArrowUp');
  await page.waitForFunction(() => document.querySelector('tr.selected th code')?.textContent === 'KEY_0005');
  await page.click('#next-difference');
  await page.waitForFunction(() => document.querySelector('tr.selected th code')?.textContent === 'KEY_0060');
});

test('F7 pressed twice with late replies moves two differences, one after the other', async (t) => {
  const { page } = await openCompare(t, pagedPair(t));
  const held = await holdReplies(page, 'NextDifference');
  await page.keyboard.press('F7');
  await page.keyboard.press('F7');
  await held.arrived(1);
  await settle();
  assert.equal(held.count(), 1, 'the second step waits for the first');
  await held.release(0);
  await held.arrived(2);
  await held.release(1);
  await held.stop();
  await page.waitForFunction(() => document.querySelector('tr.selected th code')?.textContent === 'KEY_0060');
  assert.match(await textOf(page, '.pagination > span'), /Page 2 of 3$/);
});

test('shortcuts: Ctrl+F and / go to the search, ? lists them, Escape closes, Ctrl+O adds files', async (t) => {
  const files = writeFiles(t, { 'a.env': 'A=1\n' });
  const { page } = await session.open(t, { files });
  await page.locator('body').click();
  await page.keyboard.press('Control+f');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'search');
  await page.locator('body').click();
  await page.keyboard.press('/');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'search');
  assert.equal(await page.inputValue('#search'), '', 'the slash is not typed');
  await page.keyboard.type('/');
  assert.equal(await page.inputValue('#search'), '/', 'in a field the slash is text');

  await page.locator('body').click();
  await page.keyboard.press('?');
  await waitForText(page, '#dialog-title', 'Keyboard shortcuts');
  assert.match(await textOf(page, '#preview'), /F7 \/ Shift\+F7 +Next \/ previous difference/);
  assert.equal(await page.locator('#dialog-save').isVisible(), false, 'a list has nothing to save');
  await page.keyboard.press('Escape');
  await page.locator('#dialog').waitFor({ state: 'hidden' });

  await page.keyboard.press('Control+o');
  await waitForText(page, '#dialog-title', 'Add configuration files');
  assert.equal(await page.locator('#dialog-save').isVisible(), true);
  await page.keyboard.press('Escape');
  await page.locator('#dialog').waitFor({ state: 'hidden' });
});

test('line marks and copy buttons: the key path always, the value only when revealed', async (t) => {
  const files = writeFiles(t, { 'a.env': '# first\nPORT=8080\nHOST=x\n', 'b.env': 'HOST=x\nPORT=8080\n' });
  const prepare = (page) =>
    page.addInitScript(() => {
      window.copied = [];
      navigator.clipboard.writeText = async (text) => {
        window.copied.push(text);
      };
    });
  const { page } = await openCompare(t, files, prepare);
  const port = rowOf(page, 'PORT');
  assert.deepEqual(await port.locator('.line').evaluateAll((l) => l.map((x) => x.dataset.line)), ['2', '2']);
  assert.deepEqual(await port.locator('.line').evaluateAll((l) => l.map((x) => getComputedStyle(x, '::before').content)), ['":2"', '":2"']);
  assert.equal(await port.locator('button.copy').count(), 1, 'masked: the key path only');
  await port.hover();
  await port.locator('th button.copy').click();

  await waitForText(page, '#status', 'Copied key path');
  assert.deepEqual(await page.evaluate(() => window.copied), ['PORT']);

  // Files as rows carry the keys in the header, each with its copy button.
  await page.click('#transpose');
  await page.locator('thead th:has(code:text-is("HOST")) button.copy').click();
  await waitForText(page, '#status', 'Copied key path');
  assert.deepEqual(await page.evaluate(() => window.copied), ['PORT', 'HOST']);
  await page.click('#transpose');

  await page.click('#reveal');
  await confirmReveal(page);
  const revealed = rowOf(page, 'PORT');
  assert.equal(await revealed.locator('td button.copy').count(), 2);
  await revealed.hover();
  await revealed.locator('td button.copy').first().click();
  await waitForText(page, '#status', 'Copied value');
  assert.deepEqual(await page.evaluate(() => window.copied), ['PORT', 'HOST', '8080']);

  await showView(page, 'inspect', 'Inspect files');
  await waitForView(page, '.metrics');
  const row = page.locator('tbody tr', { has: page.locator('code:text-is("HOST")') });
  await row.waitFor();
  assert.equal(await row.locator('.line').getAttribute('data-line'), '3');
  assert.equal(await row.locator('td').first().textContent(), 'HOST', 'the key cell reads the key alone');
  await showView(page, 'baseline', 'Compare against baseline');
  const [aId, bId] = await page.evaluate(() => [...document.querySelectorAll('#actual-file option')].slice(1).map((o) => o.value));
  await page.selectOption('#actual-file', aId);
  await page.selectOption('#baseline-file', bId);
  const base = page.locator('.comparison tbody tr', { has: page.locator('th code:text-is("HOST")') });
  await base.waitFor();
  assert.deepEqual(await base.locator('.line').evaluateAll((l) => l.map((x) => x.dataset.line)), ['3', '1']);
});

test('First, Last and the page field reach every page; a double click on Last asks once', async (t) => {
  const file = envFile(tempFolder(t), 'paged.env', 250, numberedKeys);
  const { page } = await session.open(t, { files: [file] });
  await waitForText(page, '.pagination > span', '250 matching entries · Page 1 of 3');
  assert.equal(await page.locator('#first').isDisabled(), true);
  const held = await holdReplies(page, 'Inspect');
  await page.dblclick('#last');
  await held.arrived(1);
  await settle();
  assert.equal(held.count(), 1);
  await held.stop();
  await waitForText(page, '.pagination > span', '250 matching entries · Page 3 of 3');
  assert.equal(await page.locator('#last').isDisabled(), true);
  assert.equal(await page.locator('#next').isDisabled(), true);
  await page.fill('#page-number', '2');
  await page.press('#page-number', 'Enter');
  await waitForText(page, '.pagination > span', '250 matching entries · Page 2 of 3');
  await page.fill('#page-number', '99');
  await page.press('#page-number', 'Enter');
  await waitForText(page, '.pagination > span', '250 matching entries · Page 3 of 3');
  await page.click('#first');
  await waitForText(page, '.pagination > span', '250 matching entries · Page 1 of 3');
  await showView(page, 'compare', 'Compare configurations');
  await page.click('#last');
  await waitForText(page, '.pagination > span', '250 matching entries · Page 7 of 7');
});

test('Reload reads a file again in its place, keeping the selection and the page', async (t) => {
  const files = writeFiles(t, { 'a.env': 'A=1\n', 'b.env': 'B=old\n' });
  const { page } = await session.open(t, { files });
  await page.click('.file-select:has-text("b.env")');
  await page.click('#reveal');
  await confirmReveal(page);
  await waitForText(page, 'tbody td .value', 'old');
  writeFileSync(files[1], 'B=new\nC=1\n');
  await page.click('[aria-label="Reload b.env"]');
  await waitForText(page, 'tbody td .value', 'new');
  assert.equal(await page.locator('.file-chip.selected strong').textContent(), 'b.env', 'the selection stays');
  assert.deepEqual(await page.locator('.file-chip strong').allTextContents(), ['a.env', 'b.env']);

  writeFileSync(files[0], 'A=2\n');
  await page.locator('body').click();
  await page.keyboard.press('Control+r');
  await waitForText(page, '#status', 'Read again');
  assert.equal(await page.locator('.file-chip.selected strong').textContent(), 'b.env');
});

test('a file changed on disk while the page is open shows its new value without a click', async (t) => {
  const files = writeFiles(t, { 'app.env': 'PORT=1\n', 'other.env': 'PORT=1\n' });
  const { page } = await openCompare(t, files);
  assert.deepEqual(await badges(rowOf(page, 'PORT')), ['A', 'A']);
  for (let i = 2; i <= 6; i++) writeFileSync(files[0], `PORT=${i}\nNEW=1\n`);
  await waitForText(page, '#notice', 'app.env changed on disk and was read again.');
  await page.waitForFunction(() => document.querySelectorAll('.comparison tbody tr').length === 2);
  assert.deepEqual(await badges(rowOf(page, 'PORT')), ['A', 'B']);
});
