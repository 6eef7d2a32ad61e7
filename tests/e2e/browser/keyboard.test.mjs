// A keyboard path through the page: the file strip is one Tab stop with
// arrow keys inside, table rows take focus and arrow keys move between them,
// and every control can be reached and is seen when it has focus.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { envFile, numberedKeys, tempFolder } from '../support/files.mjs';
import { fixture, showView, waitForChips, waitForView } from '../support/page.mjs';
import { useBrowser } from '../support/workspace.mjs';

const session = useBrowser();

const active = (page) =>
  page.evaluate(() => {
    const el = document.activeElement;
    return { id: el?.id ?? '', cls: el?.className ?? '', data: el?.dataset?.id ?? el?.dataset?.remove ?? '' };
  });

// Presses Tab until focus is on `selector`; the number of presses it took.
async function tabsTo(page, selector, most = 60) {
  for (let n = 1; n <= most; n += 1) {
    await page.keyboard.press('Tab');
    if (await page.evaluate((s) => document.activeElement?.matches(s), selector)) return n;
  }
  throw new Error(`${selector} not reached in ${most} Tabs`);
}

function manyFiles(t, count) {
  const folder = tempFolder(t);
  return Array.from({ length: count }, (_, i) => envFile(folder, `f${String(i).padStart(3, '0')}.env`, 1, numberedKeys));
}

test('the file strip is one Tab stop and arrow keys move inside it', async (t) => {
  const { page } = await session.open(t, { files: manyFiles(t, 40) });
  await waitForChips(page, 40);
  await page.focus('#clear');
  assert.equal(await tabsTo(page, '#search'), 2, 'one stop for the strip, then the search field');

  await page.focus('#clear');
  await page.keyboard.press('Tab');
  const ids = await page.locator('.file-select').evaluateAll((list) => list.map((b) => b.dataset.id));
  assert.equal((await active(page)).data, ids[0]);
  await page.keyboard.press('ArrowRight');
  assert.match((await active(page)).cls, /file-reload/);
  await page.keyboard.press('ArrowRight');
  assert.match((await active(page)).cls, /file-remove/);
  await page.keyboard.press('ArrowRight');
  assert.equal((await active(page)).data, ids[1]);
  await page.keyboard.press('End');
  assert.match((await active(page)).cls, /file-remove/);
  await page.keyboard.press('Home');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('Enter');
  await page.waitForFunction((id) => document.querySelector('.file-chip.selected .file-select')?.dataset.id === id, ids[1]);
  assert.equal((await active(page)).data, ids[1], 'focus stays on the chosen file');
  // Tab leaves the strip from where the user was, and comes back to it.
  await page.keyboard.press('Tab');
  assert.equal((await active(page)).id, 'search');
  await page.keyboard.press('Shift+Tab');
  assert.equal((await active(page)).data, ids[1]);
});

test('table rows take focus and arrow keys move between them', async (t) => {
  const { page } = await session.open(t, { files: [fixture('valid.json')] });
  await waitForView(page, '.table-scroll tbody tr');
  const keys = await page.locator('.table-scroll tbody tr td:first-child code').allTextContents();
  assert.ok(keys.length >= 3);
  await page.focus('#reveal');
  await page.keyboard.press('Tab');
  const rowKey = () => page.evaluate(() => document.activeElement?.closest('tr')?.querySelector('code')?.textContent);
  assert.equal(await page.evaluate(() => document.activeElement?.tagName), 'TR');
  assert.equal(await rowKey(), keys[0]);
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowDown');
  assert.equal(await rowKey(), keys[2]);
  await page.keyboard.press('ArrowUp');
  assert.equal(await rowKey(), keys[1]);
});

test('at 1000×650 every control of every view is reached by Tab and seen with focus', async (t) => {
  const { page } = await session.open(t, { files: [fixture('ui/.env'), fixture('ui/.env.example'), fixture('valid.json')] });
  await page.setViewportSize({ width: 1000, height: 650 });
  for (const [mode, title] of [
    ['inspect', 'Inspect files'],
    ['compare', 'Compare configurations'],
    ['baseline', 'Compare against baseline'],
    ['generate', 'Generate .env.example'],
    ['settings', 'Settings'],
  ]) {
    await showView(page, mode, title);
    await page.waitForFunction(() => document.getElementById('content').querySelector('button, select, input'));
    const controls = await page.evaluate(() => {
      const all = [...document.querySelectorAll('#app button, #app select, #app input, #app textarea')];
      return all.filter((el) => !el.disabled && el.offsetParent !== null).length;
    });
    await page.focus('nav [data-mode="inspect"]');
    const reached = new Set(['BUTTON:inspect']);
    for (let n = 0; n < 200; n += 1) {
      await page.keyboard.press('Tab');
      const seen = await page.evaluate(() => {
        const el = document.activeElement;
        if (!el || el === document.body) return null;
        const box = el.getBoundingClientRect();
        const inView = box.bottom > 0 && box.top < innerHeight && box.right > 0 && box.left < innerWidth;
        const outlined = getComputedStyle(el).outlineStyle !== 'none';
        const key = el.id || `${el.tagName}:${el.dataset.id ?? el.dataset.remove ?? el.dataset.mode ?? el.textContent}`;
        return { key, inView, outlined, control: el.matches('button, select, input, textarea') };
      });
      if (!seen) break;
      assert.ok(seen.inView, `${mode}: ${seen.key} is in view with focus`);
      assert.ok(seen.outlined, `${mode}: ${seen.key} shows focus`);
      if (seen.control) reached.add(seen.key);
    }
    // The strip's buttons are one stop: every other control is reached.
    const strip = await page.locator('#file-list button').count();
    assert.ok(reached.size >= controls - strip + 1, `${mode}: ${reached.size} of ${controls - strip + 1} reached`);
  }
});
