// The export dialog: its default format and format switch, the destination,
// and the two confirmations that alone put real values in the saved file.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { tempFolder } from '../support/files.mjs';
import { fixture, showView, textOf, waitForChips, waitForText } from '../support/page.mjs';
import { useBrowser } from '../support/workspace.mjs';

const session = useBrowser();
const files = [fixture('ui/.env'), fixture('ui/.env.example')];
const secret = 's3cret-value';
const mask = '••••••••';
const refusal = 'review the destination and explicitly confirm any included values';

const settingsFile = (exportFormat) => JSON.stringify({ exportFormat });

async function openExport(page, title) {
  await page.click('#export');
  await waitForText(page, '#dialog-title', title);
}

async function save(page, destination) {
  await page.fill('#destination', destination);
  await page.check('#reviewed');
  await page.click('#dialog-save');
}

test('the dialog opens in the default format with its controls', async (t) => {
  const { page } = await session.open(t, { files, settingsFile: settingsFile('json') });
  await openExport(page, 'Export JSON report');
  assert.equal(await page.inputValue('#report-format'), 'json');
  assert.deepEqual(await page.locator('#report-format option').allTextContents(), ['HTML', 'JSON', 'TXT']);
  assert.equal(await textOf(page, '#dialog-save'), 'Save reviewed report…');
  assert.equal(JSON.parse(await textOf(page, '#preview')).includesValues, false);
  assert.equal(await page.locator('#values-warning').isHidden(), true);
  assert.equal(await page.isChecked('#include-values'), false);
});

test('include-values shows the second confirmation and clears it either way', async (t) => {
  const { page } = await session.open(t, { files });
  await openExport(page, 'Export HTML report');
  await page.check('#include-values');
  assert.equal(await page.locator('#values-warning').isVisible(), true);
  assert.equal(
    await textOf(page, '#values-warning'),
    ' I understand this report will contain real values, including possible secrets.',
  );
  await page.check('#confirm-values');
  await page.uncheck('#include-values');
  assert.equal(await page.locator('#values-warning').isHidden(), true);
  assert.equal(await page.isChecked('#confirm-values'), false);
  await page.check('#include-values');
  assert.equal(await page.isChecked('#confirm-values'), false);
  assert.doesNotMatch(await textOf(page, '#preview'), new RegExp(secret), 'the preview stays masked');
});

test('switching the format fetches its preview and forgets the destination only', async (t) => {
  const { page, server } = await session.open(t, { files });
  await openExport(page, 'Export HTML report');
  await page.fill('#destination', '/tmp/somewhere.html');
  await page.check('#reviewed');
  await page.check('#include-values');
  await page.check('#confirm-values');
  await page.selectOption('#report-format', 'txt');
  await waitForText(page, '#dialog-title', 'Export TXT report');
  await page.waitForFunction(() => document.getElementById('preview').textContent.startsWith('Varnel report\n'));
  assert.equal(await page.inputValue('#destination'), '');
  assert.equal(await page.isChecked('#reviewed'), false);
  assert.equal(await page.isChecked('#include-values'), true);
  assert.equal(await page.isChecked('#confirm-values'), true);

  await server.answer({ paths: ['/tmp/chosen-report.txt'] });
  await page.click('#browse-destination');
  await page.waitForFunction(() => document.getElementById('destination').value === '/tmp/chosen-report.txt');
  const asked = (await server.dialogsAsked()).at(-1);
  assert.deepEqual([asked.kind, asked.detail], ['saveFile', 'Varnel-report.txt']);
});

test('cancelling while a new format is previewed leaves the dialog empty and no error', async (t) => {
  const { page } = await session.open(t, { files });
  await openExport(page, 'Export HTML report');
  // The cancel lands before the new preview has come back.
  await page.evaluate(() => {
    const select = document.getElementById('report-format');
    select.value = 'txt';
    select.dispatchEvent(new Event('change'));
    document.getElementById('dialog-cancel').click();
  });
  await page.waitForFunction(() => document.getElementById('content').getAttribute('aria-busy') === 'false');
  assert.equal(await page.locator('#notice').isHidden(), true);
  assert.notEqual(await textOf(page, '#status'), 'Action failed');
  assert.equal(await textOf(page, '#preview'), '');
});

for (const [format, label] of [['html', 'HTML'], ['json', 'JSON'], ['txt', 'TXT']]) {
  test(`a ${label} report carries real values only with both confirmations`, async (t) => {
    const folder = tempFolder(t);
    const [masked, refused, real] = ['masked', 'refused', 'real'].map((n) => join(folder, `${n}.${format}`));
    const { page } = await session.open(t, { files, settingsFile: settingsFile(format) });

    await openExport(page, `Export ${label} report`);
    await save(page, masked);
    await waitForText(page, '#status', `Output saved to ${masked}`);
    assert.equal(await page.locator('#dialog').isHidden(), true);
    const maskedText = readFileSync(masked, 'utf8');
    assert.ok(maskedText.includes(mask) && !maskedText.includes(secret), 'masked without the confirmations');

    await openExport(page, `Export ${label} report`);
    await page.check('#include-values');
    await save(page, refused);
    await waitForText(page, '#notice', refusal);
    assert.equal(existsSync(refused), false);
    assert.equal(await page.locator('#dialog').isVisible(), true);

    await page.check('#confirm-values');
    await save(page, real);
    await waitForText(page, '#status', `Output saved to ${real}`);
    assert.ok(readFileSync(real, 'utf8').includes(secret), 'real values with both confirmations');
  });
}

test('an unreviewed save is refused and writes nothing', async (t) => {
  const destination = join(tempFolder(t), 'report.html');
  const { page } = await session.open(t, { files });
  await openExport(page, 'Export HTML report');
  await page.fill('#destination', destination);
  await page.click('#dialog-save');
  await waitForText(page, '#notice', refusal);
  assert.equal(existsSync(destination), false);
});

test('in the Baseline view the dialog exports the chosen pair', async (t) => {
  const destination = join(tempFolder(t), 'baseline.txt');
  const { page, server } = await session.open(t, { settingsFile: settingsFile('txt') });
  await server.drop(files);
  await waitForChips(page, 2);
  await showView(page, 'baseline', 'Compare against baseline');
  await page.locator('.baseline-metrics').waitFor();
  await openExport(page, 'Export TXT report');
  assert.match(await textOf(page, '#preview'), /^Actual: \.env \| Baseline: \.env\.example$/m);
  await save(page, destination);
  await waitForText(page, '#status', `Output saved to ${destination}`);
  assert.match(readFileSync(destination, 'utf8'), /^Missing baseline keys: 1 \| Present: 8/m);
});

test('in the Baseline view without a pair no dialog opens', async (t) => {
  const { page } = await session.open(t, { files });
  await showView(page, 'baseline', 'Compare against baseline');
  await page.selectOption('#actual-file', '');
  await page.waitForFunction(() => document.getElementById('actual-file')?.value === '');
  await page.click('#export');
  await waitForText(page, '#notice', 'choose both a loaded actual file and a baseline');
  assert.equal(await page.locator('#dialog').isHidden(), true);
});

test('the HTML report ends no status or Missing in list with a dot', async (t) => {
  const { page } = await session.open(t, { files, settingsFile: settingsFile('html') });
  await openExport(page, 'Export HTML report');
  const html = await textOf(page, '#preview');
  const cells = [...html.matchAll(/<tr><td><code>[^<]*<\/code><\/td><td>([^<]*)<\/td><td>([^<]*)<\/td><\/tr>/g)];
  assert.ok(cells.some(([, status, missing]) => status.includes(' · ') || missing !== ''), 'the report lists findings');
  for (const [row, status, missing] of cells) {
    assert.ok(!status.endsWith(' · ') && !missing.endsWith(' · '), row);
  }
});
