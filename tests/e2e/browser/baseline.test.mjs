// The Baseline view: the two choices, the counters, the two-column table,
// the actual file's diagnostics, and the request for two different files.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { envFile, numberedKeys, tempFolder } from '../support/files.mjs';
import { confirmReveal, fixture, showView, textOf, waitForChips, waitForText, waitForView } from '../support/page.mjs';
import { useBrowser } from '../support/workspace.mjs';

const session = useBrowser();
const pair = [fixture('ui/.env.example'), fixture('ui/broken.yaml'), fixture('ui/staging.json'), fixture('ui/.env')];
const request =
  'Choose two different syntax-valid files. ' +
  'Inspect files with validation errors before using them as an actual configuration or baseline.';

// Loads through the page, so that its default choices are made.
async function openBaseline(t, files) {
  const opened = await session.open(t);
  await opened.server.drop(files);
  await waitForChips(opened.page, files.length);
  await showView(opened.page, 'baseline', 'Compare against baseline');
  return opened;
}

const chosen = (page, id) => page.$eval(`#${id}`, (s) => s.selectedOptions[0].textContent);
const rowOf = (page, key) => page.locator('.comparison tbody tr', { has: page.locator(`th code:text-is("${key}")`) });

test('the choices offer the valid files and start with .env against .env.example', async (t) => {
  const { page } = await openBaseline(t, pair);
  await waitForView(page, '.baseline-metrics');
  assert.deepEqual(await page.locator('.baseline-controls .field-label').evaluateAll((l) => l.map((x) => x.firstChild.textContent)), [
    'Actual configuration', 'Baseline / template',
  ]);
  assert.deepEqual(await page.locator('#actual-file option').allTextContents(), [
    'Choose a file…', '.env.example (env)', 'staging.json (json)', '.env (env)',
  ]);
  assert.equal(await page.locator('#actual-file option').first().getAttribute('value'), '');
  assert.equal(await chosen(page, 'actual-file'), '.env (env)');
  assert.equal(await chosen(page, 'baseline-file'), '.env.example (env)');
});

test('the counters, the table with its absent cells and tags, and the actual diagnostics', async (t) => {
  const { page } = await openBaseline(t, pair);
  await waitForView(page, '.baseline-metrics');
  assert.deepEqual(await page.locator('.baseline-metrics .metric span').allTextContents(), [
    'Missing baseline', 'Present', 'Extra', 'Empty actual', 'Unresolved references', 'Reference cycles',
  ]);
  assert.deepEqual(await page.locator('.baseline-metrics .metric strong').allTextContents(), ['1', '8', '5', '1', '1', '1']);
  assert.deepEqual(await page.locator('.comparison thead th').allTextContents(), [
    'Key path', 'Actual: .env', 'Baseline: .env.example', 'Status',
  ]);
  assert.equal(await textOf(page, '.pagination > span'), '14 matching entries · Page 1 of 1');

  const flags = rowOf(page, 'FEATURE_FLAGS');
  assert.equal(await flags.locator('td').first().textContent(), 'Absent');
  assert.equal(await flags.locator('td').first().getAttribute('class'), 'muted');
  assert.equal(await rowOf(page, 'EXTRA_ONLY').locator('td').nth(1).textContent(), 'Absent');
  const tags = async (key) => rowOf(page, key).locator('.tag').evaluateAll((x) => x.map((tag) => `${tag.className}: ${tag.textContent}`));
  assert.deepEqual(await tags('FEATURE_FLAGS'), ['tag warning: missing baseline key']);
  assert.deepEqual(await tags('CACHE_URL'), ['tag good: present', 'tag warning: unresolved reference']);
  assert.deepEqual(await tags('LOOP_B'), ['tag info: extra', 'tag warning: cyclic reference']);

  // The baseline's own empty values are not the actual file's findings.
  assert.equal(await textOf(page, '.diagnostics .section-label span'), '7 findings');
  await page.selectOption('#filter', 'references');
  await waitForText(page, '.diagnostics .section-label span', '2 findings');
  assert.deepEqual(await page.locator('.diagnostics li code').allTextContents(), ['CACHE_URL', 'LOOP_B']);
  assert.deepEqual(await page.locator('.comparison tbody th').allTextContents(), ['CACHE_URL', 'LOOP_B']);
});

test('the same file twice, or no choice, asks for two different files', async (t) => {
  const { page, server } = await openBaseline(t, pair);
  await waitForView(page, '.baseline-metrics');
  const [example] = await server.call('Files');
  await page.selectOption('#actual-file', example.id);
  await waitForText(page, '.baseline-controls + p + p', request);
  assert.equal(await page.locator('.metrics, .comparison, .diagnostics').count(), 0);

  await page.selectOption('#actual-file', '');
  await waitForText(page, '.baseline-controls + p + p', request);
  assert.equal(await page.locator('.metrics, .comparison').count(), 0);
  assert.equal(
    await textOf(page, '.baseline-controls + p'),
    'Baseline keys indicate expected presence, not proven requiredness. Extra keys are informational. ' +
      'Empty template defaults do not make actual values missing. References use definitions in the actual file only.',
  );
});

test('a new choice hides revealed values and goes back to the first page', async (t) => {
  const folder = tempFolder(t);
  const big = envFile(folder, '.env', 250, numberedKeys);
  const { page } = await openBaseline(t, [big, fixture('ui/.env.example'), fixture('ui/staging.json')]);
  await waitForText(page, '.pagination > span', '259 matching entries · Page 1 of 3');
  assert.equal(await page.locator('.comparison tbody tr').count(), 100);
  await page.click('#next');
  await waitForText(page, '.pagination > span', '259 matching entries · Page 2 of 3');
  await page.click('#reveal');
  await confirmReveal(page);

  await page.selectOption('#baseline-file', { label: 'staging.json (json)' });
  await waitForText(page, '.comparison thead th:nth-child(3)', 'Baseline: staging.json');
  assert.match(await textOf(page, '.pagination > span'), /Page 1 of 3$/);
  assert.equal(await page.isChecked('#reveal'), false);
  assert.equal(await textOf(page, '.comparison tbody td .value'), '••••••••');
});
