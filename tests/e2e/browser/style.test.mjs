// The look: the light palette only under "system" with a light system
// preference, sticky headers and key column, cut names, wrapping values and
// paths, hidden elements, and the narrow-window measures.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { test } from 'node:test';

import { envFile, numberedKeys, tempFolder } from '../support/files.mjs';
import { fixture, showView, waitForView } from '../support/page.mjs';
import { useBrowser } from '../support/workspace.mjs';

const session = useBrowser();
const themed = (theme) => JSON.stringify({ theme });
const background = (page) => page.evaluate(() => getComputedStyle(document.body).backgroundColor);
const dark = 'rgb(14, 19, 28)';
const light = 'rgb(245, 247, 250)';

for (const [theme, scheme, expected] of [
  ['system', 'light', light],
  ['system', 'dark', dark],
  ['dark', 'light', dark],
]) {
  test(`the theme "${theme}" under a ${scheme} system looks ${expected === light ? 'light' : 'dark'}`, async (t) => {
    const { page } = await session.open(t, { settingsFile: themed(theme) });
    await page.emulateMedia({ colorScheme: scheme });
    await page.waitForFunction((x) => document.documentElement.dataset.theme === x, theme);
    // The page follows a change of the system's preference as it is told of it.
    await page.waitForFunction((x) => getComputedStyle(document.body).backgroundColor === x, expected).catch(() => {});
    assert.equal(await background(page), expected);
    const colorScheme = await page.evaluate(() => getComputedStyle(document.documentElement).colorScheme);
    assert.equal(colorScheme, expected === light ? 'light' : 'dark');
  });
}

test('the light look keeps the notice and the error tag readable', async (t) => {
  const { page } = await session.open(t, { settingsFile: themed('system'), files: [fixture('ui/broken.yaml')] });
  await page.emulateMedia({ colorScheme: 'light' });
  await waitForView(page, '.diagnostics .tag.error');
  const colours = await page.evaluate(() => {
    const notice = document.getElementById('notice');
    notice.textContent = 'x';
    notice.hidden = false;
    return [notice, document.querySelector('.tag.error')].map((e) => getComputedStyle(e).color);
  });
  assert.deepEqual(colours, ['rgb(133, 86, 25)', 'rgb(166, 35, 52)']);
});

test('table headers stay in view while the body scrolls', async (t) => {
  const big = envFile(tempFolder(t), 'big.env', 100, numberedKeys);
  const { page } = await session.open(t, { files: [big] });
  await waitForView(page, '.table-scroll tbody tr');
  const offset = await page.$eval('.table-scroll', (box) => {
    box.scrollTop = 600;
    return box.querySelector('thead th').getBoundingClientRect().top - box.getBoundingClientRect().top;
  });
  assert.ok(Math.abs(offset) <= 1, `header ${offset}px from the top of its box`);
});

test('the key column stays in view while the comparison scrolls sideways', async (t) => {
  const folder = tempFolder(t);
  const files = ['a', 'b', 'c', 'd', 'e', 'f', 'g'].map((n) => envFile(folder, `${n}.env`, 3, numberedKeys));
  const { page } = await session.open(t, { files });
  await showView(page, 'compare', 'Compare configurations');
  await waitForView(page, '.comparison tbody th');
  const [scrolled, offsets] = await page.$eval('.comparison', (box) => {
    box.scrollLeft = 400;
    const left = box.getBoundingClientRect().left;
    const cells = [box.querySelector('thead th'), box.querySelector('tbody th')];
    return [box.scrollLeft, cells.map((c) => c.getBoundingClientRect().left - left)];
  });
  assert.ok(scrolled > 0, 'the comparison is wider than its box');
  for (const offset of offsets) assert.ok(Math.abs(offset) <= 1, `key column ${offset}px from the left`);
});

test('a long file name is cut at 200 pixels with an ellipsis', async (t) => {
  const long = envFile(tempFolder(t), `${'very-long-name-'.repeat(8)}.env`, 1, numberedKeys);
  const { page } = await session.open(t, { files: [long] });
  const name = await page.$eval('.file-chip strong', (e) => ({
    width: e.getBoundingClientRect().width,
    cut: e.scrollWidth > e.clientWidth,
    overflow: getComputedStyle(e).textOverflow,
  }));
  assert.deepEqual(name, { width: 200, cut: true, overflow: 'ellipsis' });
});

test('long values and long recent paths wrap instead of widening the page', async (t) => {
  const path = join(tempFolder(t), `${'afoldernamewithoutanyspaces'.repeat(12)}.env`);
  const { page } = await session.open(t, {
    files: [fixture('ui/.env')],
    settingsFile: JSON.stringify({ rememberRecent: true, recent: [path] }),
  });
  await waitForView(page, '.table-scroll tbody tr');
  const table = await page.$eval('.table-scroll', (box) => box.scrollWidth - box.clientWidth);
  assert.equal(table, 0, 'the key table needs no sideways scrolling');
  const value = await page.$eval('.value', () =>
    Math.max(...[...document.querySelectorAll('.value')].map((v) => v.getBoundingClientRect().width)));
  assert.ok(value <= 500, `values at most 500 wide, not ${value}`);

  await showView(page, 'settings', 'Settings');
  const overflow = await page.$eval('#content', (c) => c.scrollWidth - c.clientWidth);
  assert.equal(overflow, 0, 'the recent path wraps');
});

test('a hidden element stays hidden where a rule would show it', async (t) => {
  const { page } = await session.open(t, { files: [fixture('ui/.env')] });
  await page.click('#export');
  await page.locator('#dialog').waitFor();
  // A toggle label is a flex row; this one waits for include-values.
  assert.equal(await page.$eval('#values-warning', (e) => getComputedStyle(e).display), 'none');
});

test('a narrow window narrows the sidebar and the margins, the footer and notice lined up with the content', async (t) => {
  const { page } = await session.open(t, { files: [fixture('ui/.env')] });
  const measure = () =>
    page.evaluate(() => ({
      sidebar: document.querySelector('.sidebar').getBoundingClientRect().width,
      content: getComputedStyle(document.getElementById('content')).paddingLeft,
      footer: getComputedStyle(document.querySelector('.workspace > footer')).paddingLeft,
      notice: getComputedStyle(document.getElementById('notice')).marginLeft,
      search: document.getElementById('search').getBoundingClientRect().width,
    }));
  assert.deepEqual(await measure(), { sidebar: 224, content: '32px', footer: '32px', notice: '32px', search: 330 });
  await page.setViewportSize({ width: 1000, height: 650 });
  assert.deepEqual(await measure(), { sidebar: 190, content: '20px', footer: '20px', notice: '20px', search: 240 });
});

test('at 1000 pixels and below the file chips wrap inside the window', async (t) => {
  const folder = tempFolder(t);
  const many = Array.from({ length: 8 }, (_, i) => envFile(folder, `service-${i}.env`, 3, numberedKeys));
  const { page } = await session.open(t, { files: many });
  for (const width of [1000, 800]) {
    await page.setViewportSize({ width, height: 650 });
    const strip = await page.$eval('#file-list', (list) => ({
      overflowing: list.scrollWidth > list.clientWidth,
      right: Math.max(...[...list.children].map((c) => c.getBoundingClientRect().right)),
      edge: list.getBoundingClientRect().right,
      rows: new Set([...list.children].map((c) => c.getBoundingClientRect().top)).size,
    }));
    assert.equal(strip.overflowing, false, `${width}: nothing runs out sideways`);
    assert.ok(strip.right <= strip.edge, `${width}: every chip ends inside the strip`);
    assert.ok(strip.rows > 1, `${width}: the chips wrap`);
  }
});

test('body key cells are header cells, and the third column is as wide in the comparison', async (t) => {
  const { page } = await session.open(t, { files: [fixture('ui/.env'), fixture('ui/.env.example')] });
  await showView(page, 'compare', 'Compare configurations');
  await waitForView(page, '.comparison tbody th');
  const measures = await page.evaluate(() => {
    const key = getComputedStyle(document.querySelector('.comparison tbody th'));
    const head = getComputedStyle(document.querySelector('.comparison thead th'));
    const third = getComputedStyle(document.querySelector('.comparison tbody tr > :nth-child(3)'));
    const second = getComputedStyle(document.querySelector('.comparison tbody tr > :nth-child(2)'));
    return {
      key: [key.fontWeight, key.color, key.backgroundColor],
      head: [head.fontWeight, head.color, head.backgroundColor],
      third: third.minWidth,
      second: second.minWidth,
    };
  });
  assert.deepEqual(measures.key, measures.head);
  assert.equal(measures.third, '240px');
  assert.equal(measures.second, '190px');
});

test('a view switched to starts at its top, not where the last one was scrolled', async (t) => {
  const big = envFile(tempFolder(t), 'big.env', 100, numberedKeys);
  const { page } = await session.open(t, { files: [big] });
  await waitForView(page, '.diagnostics');
  await page.$eval('#content', (c) => { c.scrollTop = c.scrollHeight; });
  assert.ok((await page.$eval('#content', (c) => c.scrollTop)) > 0);
  await showView(page, 'compare', 'Compare configurations');
  await waitForView(page, '#transpose');
  assert.equal(await page.$eval('#content', (c) => c.scrollTop), 0);
});

test('the theme "light" looks light whatever the system says', async (t) => {
  const { page } = await session.open(t, { settingsFile: themed('light') });
  await page.emulateMedia({ colorScheme: 'dark' });
  await page.waitForFunction(() => document.documentElement.dataset.theme === 'light');
  assert.equal(await background(page), light);
  assert.equal(await page.evaluate(() => getComputedStyle(document.documentElement).colorScheme), 'light');
});

test('the light look has its own missing cells and an invalid badge apart from a valid one', async (t) => {
  const { page } = await session.open(t, {
    settingsFile: themed('light'),
    files: [fixture('ui/.env'), fixture('ui/staging.json'), fixture('ui/broken.yaml')],
  });
  await showView(page, 'compare', 'Compare configurations');
  await waitForView(page, '.missing-cell');
  const look = await page.evaluate(() => {
    const style = (selector) => getComputedStyle(document.querySelector(selector));
    return {
      missing: style('.missing-cell').backgroundColor,
      valid: style('.file-type:not(.invalid)').backgroundColor,
      invalid: style('.file-type.invalid').backgroundColor,
      invalidText: style('.file-type.invalid').color,
    };
  });
  assert.notEqual(look.missing, 'rgb(50, 41, 37)', 'not the dark look brown');
  assert.notEqual(look.invalid, look.valid);
  assert.equal(look.invalidText, 'rgb(166, 35, 52)');
});
