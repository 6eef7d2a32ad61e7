// Loading files: typed paths, the pickers of the load dialog, dropped files,
// and the file list with its counts.
import assert from 'node:assert/strict';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { tempFolder } from '../support/files.mjs';
import { chipNames, fixture, recordStatus, textOf, waitForChips, waitForText } from '../support/page.mjs';
import { useBrowser } from '../support/workspace.mjs';

const session = useBrowser();

async function typePaths(page, text) {
  await page.click('#add-files');
  await page.fill('#load-paths', text);
  await page.click('#dialog-save');
}

test('typed paths load one per line, quotes and blank lines aside', async (t) => {
  const { page } = await session.open(t);
  await page.click('#add-files');
  assert.equal(await textOf(page, '#dialog-title'), 'Add configuration files');
  assert.equal(await textOf(page, '#dialog-save'), 'Load configurations');
  assert.equal(await page.getAttribute('#load-paths', 'aria-label'), 'File paths');
  await page.fill('#load-paths', `  "${fixture('valid.json')}"  \n\n\n${fixture('app.toml')}\r\n   \n`);
  await page.click('#dialog-save');

  await waitForChips(page, 2);
  assert.deepEqual(await chipNames(page), ['valid.json', 'app.toml']);
  // The chips come with the new list; the status once the view is drawn.
  await waitForText(page, '#status', 'Files loaded');
  assert.equal(await page.locator('#dialog').isHidden(), true);
  assert.equal(await textOf(page, '#preview'), '');
});

test('blank lines alone leave the dialog open and ask for a path', async (t) => {
  const { page } = await session.open(t);
  await typePaths(page, '\n   \n""\n');
  await waitForText(page, '#notice', 'Error: Enter a full file or folder path.');
  assert.equal(await page.locator('#dialog').isVisible(), true);
  assert.equal(await textOf(page, '#status'), 'Action failed');
  assert.deepEqual(await chipNames(page), []);
});

test('chips show format, entries and syntax, and the counts sum every file', async (t) => {
  const { page, server } = await session.open(t);
  await typePaths(page, [fixture('e2e/.env'), fixture('broken.json'), fixture('missing.yaml')].join('\n'));
  await waitForChips(page, 3);

  const files = await server.call('Files');
  const errors = files.reduce((n, f) => n + f.errors, 0);
  const warnings = files.reduce((n, f) => n + f.warnings, 0);
  assert.ok(errors > 0 && warnings > 0, 'the fixtures hold errors and warnings');
  assert.equal(await textOf(page, '#counts'), `3 files · ${errors} errors · ${warnings} warnings`);

  const env = page.locator('.file-chip').nth(0);
  assert.equal(await env.locator('.file-type').textContent(), 'ENV');
  assert.equal(await env.locator('small').textContent(), `${files[0].keys} entries · Valid syntax`);
  assert.equal(await env.locator('.file-select').getAttribute('title'), fixture('e2e/.env'));
  assert.equal(await env.locator('.file-remove').getAttribute('aria-label'), 'Remove .env from workspace');
  const broken = page.locator('.file-chip').nth(1);
  assert.equal(await broken.locator('.file-type.invalid').textContent(), 'JSON');
  assert.equal(await broken.locator('small').textContent(), '0 entries · Syntax error');
});

test('a single file still counts in plural words', async (t) => {
  const { page } = await session.open(t);
  await typePaths(page, fixture('broken.json'));
  await waitForChips(page, 1);
  assert.match(await textOf(page, '#counts'), /^1 files · 1 errors · \d+ warnings$/);
});

test('the file picker loads what it returns and closes the dialog', async (t) => {
  const { page, server } = await session.open(t);
  await server.answer({ paths: [fixture('valid.json'), fixture('app.toml')] });
  await page.click('#empty-add');
  await page.click('#browse-load');
  await waitForChips(page, 2);
  // The chips come with the new list; the dialog closes once its view is drawn.
  await page.locator('#dialog').waitFor({ state: 'hidden' });
  assert.equal(await textOf(page, '#status'), 'Ready');
  const [asked] = await server.dialogsAsked();
  assert.deepEqual([asked.kind, asked.title], ['openFiles', 'Choose configuration files']);
});

test('the folder dialog reads as one and scans through the folder picker', async (t) => {
  const { page, server } = await session.open(t);
  await server.answer({ paths: [fixture('e2e')] });
  await page.click('#add-folder');
  assert.equal(await textOf(page, '#dialog-title'), 'Add configuration folder');
  assert.equal(
    await textOf(page, '#preview'),
    'Scans supported configuration formats in the selected folder. Nonrecursive by default.',
  );
  assert.equal(await page.getAttribute('#load-paths', 'aria-label'), 'Folder path');
  await page.click('#browse-load');
  await waitForChips(page, 2);
  assert.deepEqual(await chipNames(page), ['.env', '.env.example']);
});

test('a cancelled picker loads nothing and closes the dialog', async (t) => {
  const { page } = await session.open(t);
  await page.click('#add-files');
  await page.click('#browse-load'); // no answer queued: the picker was cancelled
  await page.locator('#dialog').waitFor({ state: 'hidden' });
  assert.equal(await textOf(page, '#status'), 'Ready');
  assert.deepEqual(await chipNames(page), []);
});

test('dropped files load, with their progress shown before the result', async (t) => {
  const { page, server } = await session.open(t);
  const statuses = await recordStatus(page);
  await server.drop([fixture('valid.json'), fixture('app.toml')]);
  await waitForChips(page, 2);
  await waitForText(page, '#status', 'Ready');
  assert.deepEqual(await statuses(), ['Imported 1 / 2 files', 'Imported 2 / 2 files', 'Ready']);
});

test('loading a file again adds nothing', async (t) => {
  const { page } = await session.open(t, { files: [fixture('valid.json')] });
  await typePaths(page, fixture('valid.json'));
  await waitForText(page, '#status', 'Files loaded');
  assert.deepEqual(await chipNames(page), ['valid.json']);
});

test('a typed path starting with ~/ is in the home folder', async (t) => {
  const home = tempFolder(t);
  mkdirSync(join(home, 'webapp'));
  writeFileSync(join(home, 'webapp/.env'), 'A=1\n');
  const { page } = await session.open(t, { home });
  await typePaths(page, '~/webapp/.env');
  await waitForChips(page, 1);
  assert.equal(await page.locator('.file-select').getAttribute('title'), join(home, 'webapp/.env'));
  assert.match(await textOf(page, '.file-chip small'), /Valid syntax$/);
});

test('a typed folder without configuration files says so', async (t) => {
  const folder = tempFolder(t);
  writeFileSync(join(folder, 'notes.txt'), 'nothing to load\n');
  const { page } = await session.open(t);
  await page.click('#add-folder');
  await page.fill('#load-paths', folder);
  await page.click('#dialog-save');
  await waitForText(page, '#notice', `No configuration files in ${folder}.`);
  assert.deepEqual(await chipNames(page), []);
});
