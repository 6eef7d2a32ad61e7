// The Settings view: the form read from the preferences, saving and reading
// them back, the theme following only the saved value, the recent list.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { fixture, showView, textOf, waitForChips, waitForText } from '../support/page.mjs';
import { failReplies, holdReplies, nextArguments } from '../support/replies.mjs';
import { useBrowser } from '../support/workspace.mjs';

const session = useBrowser();
const recent = [fixture('ui/.env'), fixture('ui/staging.json')];
const remembered = JSON.stringify({
  theme: 'system', rememberRecent: true, exportFormat: 'json', recursive: true, recent,
});

async function openSettings(t, options) {
  const opened = await session.open(t, options);
  await showView(opened.page, 'settings', 'Settings');
  return opened;
}

const form = (page) =>
  page.evaluate(() => ({
    theme: document.getElementById('theme').value,
    mask: document.getElementById('mask-setting').checked,
    remember: document.getElementById('remember').checked,
    format: document.getElementById('default-format').value,
    recursive: document.getElementById('recursive').checked,
  }));
const theme = (page) => page.evaluate(() => document.documentElement.dataset.theme);

test('the form shows the preferences in force, the recent paths and the notes', async (t) => {
  const { page } = await openSettings(t, { settingsFile: remembered });
  assert.deepEqual(await form(page), { theme: 'system', mask: true, remember: true, format: 'json', recursive: true });
  assert.deepEqual(await page.locator('.settings h2').allTextContents(), ['Workspace preferences', 'Recent files', 'Limitations']);
  assert.deepEqual(await page.locator('.recent button').allTextContents(), recent);
  assert.deepEqual(await page.locator('.recent button').evaluateAll((b) => b.map((x) => x.dataset.recent)), recent);
  assert.match(await textOf(page, '.settings'), /This is not a complete security scanner\./);
});

test('saved preferences are read back, and the theme shows at once but is kept only by saving', async (t) => {
  const { page, server } = await openSettings(t);
  assert.deepEqual(await form(page), { theme: 'dark', mask: true, remember: false, format: 'html', recursive: false });
  assert.equal(await textOf(page, '.recent'), 'No recent paths saved.');

  await page.selectOption('#theme', 'system');
  assert.equal(await theme(page), 'system', 'the look follows the select at once');
  assert.equal((await server.call('GetSettings')).theme, 'dark', 'the select alone saves nothing');
  await page.check('#remember');
  await page.selectOption('#default-format', 'txt');
  await page.check('#recursive');
  await page.click('#save-settings');
  await waitForText(page, '#status', 'Preferences saved');
  assert.equal(await theme(page), 'system');
  const saved = await server.call('GetSettings');
  assert.deepEqual(
    [saved.theme, saved.rememberRecent, saved.exportFormat, saved.recursive, saved.maskSensitive],
    ['system', true, 'txt', true, true],
  );

  await page.reload();
  await showView(page, 'settings', 'Settings');
  assert.deepEqual(await form(page), { theme: 'system', mask: true, remember: true, format: 'txt', recursive: true });
  assert.equal(await theme(page), 'system');

  await page.selectOption('#theme', 'dark');
  await page.click('#save-settings');
  await page.waitForFunction(() => document.documentElement.dataset.theme === 'dark');
});

test('a failed save keeps the page as it was and shows why', async (t) => {
  const { page } = await openSettings(t);
  await page.evaluate(() => {
    const select = document.getElementById('theme');
    select.add(new Option('Neon', 'neon'));
    select.value = 'neon';
  });
  await page.click('#save-settings');
  await waitForText(page, '#notice', 'invalid theme');
  assert.equal(await textOf(page, '#status'), 'Action failed');
  assert.equal(await theme(page), 'dark');
});

test('Clear recent files empties the list here and in the backend', async (t) => {
  const { page, server } = await openSettings(t, { settingsFile: remembered });
  await page.click('#clear-recent');
  await waitForText(page, '.recent', 'No recent paths saved.');
  assert.deepEqual((await server.call('GetSettings')).recent, []);
});

test('a recent path loads and shows its file in the Inspect view, values hidden again', async (t) => {
  const { page } = await openSettings(t, { files: [fixture('ui/.env')], settingsFile: remembered });
  await page.uncheck('#mask-setting');
  await page.click('#dialog-save');
  await waitForText(page, '#status', 'Session values revealed');
  await page.click(`.recent button[data-recent="${recent[1]}"]`);
  await waitForChips(page, 2);
  await waitForText(page, '#title', 'Inspect files');
  assert.equal(await textOf(page, 'nav .active'), 'Inspect');
  await page.locator('.metrics').waitFor();
  assert.equal(await page.isChecked('#reveal'), false);
  assert.equal(await textOf(page, '.table-scroll .value'), '••••••••');
});

test('the mask option asks before revealing and is put back on cancel', async (t) => {
  const { page } = await openSettings(t, { files: [fixture('ui/.env')] });
  await page.uncheck('#mask-setting');
  await waitForText(page, '#dialog-title', 'Reveal configuration values?');
  await page.click('#dialog-cancel');
  assert.equal(await page.isChecked('#mask-setting'), true);

  await page.uncheck('#mask-setting');
  await page.click('#dialog-save');
  await waitForText(page, '#status', 'Session values revealed');
  assert.equal(await page.isChecked('#mask-setting'), false);
  assert.equal(await page.isChecked('#reveal'), true);
  await page.check('#mask-setting');
  await page.waitForFunction(() => !document.getElementById('reveal').checked);
  assert.equal(await page.locator('#dialog').isHidden(), true);
});

// Saving from a form that never knew the preferences in force would write
// its blanks over them: the recent list and "remember" above all.
test('until the start-up preferences are known the view shows them loading and cannot save', async (t) => {
  const file = recent[0];
  let held;
  const { page, server } = await session.open(t, {
    settingsFile: JSON.stringify({ rememberRecent: true, recent: [file] }),
    prepare: async (p) => {
      held = await holdReplies(p, 'GetSettings');
    },
  });
  await showView(page, 'settings', 'Settings');
  assert.equal(await page.isDisabled('#save-settings'), true, 'Save waits for the preferences');
  assert.match(await textOf(page, '.settings'), /Loading preferences…/);
  await held.stop();
  await page.waitForFunction(() => document.getElementById('remember')?.checked === true);
  assert.deepEqual(await page.locator('.recent button').allTextContents(), [file]);
  await page.click('#save-settings');
  await waitForText(page, '#status', 'Preferences saved');
  assert.deepEqual(server.settingsOnDisk().recent, [file]);
});

test('after a failed start-up read the view fetches the preferences again before it saves', async (t) => {
  const file = recent[0];
  const { page, server } = await session.open(t, {
    settingsFile: JSON.stringify({ rememberRecent: true, recent: [file] }),
    prepare: (p) => failReplies(p, 'GetSettings', 'settings are out of reach'),
  });
  await waitForText(page, '#notice', 'settings are out of reach');
  await showView(page, 'settings', 'Settings');
  await page.waitForFunction(() => document.getElementById('remember')?.checked === true, undefined, { timeout: 5000 });
  assert.deepEqual(await page.locator('.recent button').allTextContents(), [file]);
  await page.click('#save-settings');
  await waitForText(page, '#status', 'Preferences saved');
  const saved = server.settingsOnDisk();
  assert.deepEqual([saved.rememberRecent, saved.recent], [true, [file]]);
});

test('a save sends only the preferences the form holds', async (t) => {
  const { page } = await openSettings(t, { settingsFile: remembered });
  const sent = nextArguments(page, 'SaveSettings');
  await page.click('#save-settings');
  const [record] = await sent;
  assert.deepEqual(Object.keys(record).sort(), ['exportFormat', 'recursive', 'rememberRecent', 'theme']);
  await waitForText(page, '#status', 'Preferences saved');
});

test('Light is a choice, and the recent list follows loads while paths are remembered', async (t) => {
  const { page } = await openSettings(t, { settingsFile: JSON.stringify({ rememberRecent: true }) });
  assert.deepEqual(await page.locator('#theme option').allTextContents(), ['Dark', 'Light', 'System']);
  await page.selectOption('#theme', 'light');
  await page.waitForFunction(() => getComputedStyle(document.body).backgroundColor === 'rgb(245, 247, 250)');

  await page.click('#add-files');
  await page.fill('#load-paths', recent[0]);
  await page.click('#dialog-save');
  await waitForChips(page, 1);
  await showView(page, 'settings', 'Settings');
  await page.waitForFunction((path) => document.querySelector('.recent button')?.dataset.recent === path, recent[0]);
});
