// Browser mode as users start it: no pickers and no dropped paths, so the
// page offers neither, and says so when something is dropped. The Baseline
// pair is chosen again after a reload, as the window chooses it.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { fixture, showView, textOf, waitForText, waitForView } from '../support/page.mjs';
import { useBrowser } from '../support/workspace.mjs';

const session = useBrowser();

test('without pickers the page shows no Browse button and promises no drop', async (t) => {
  const { page } = await session.open(t, { testMode: false });
  await waitForView(page, '.empty-state');
  assert.doesNotMatch(await textOf(page, '.empty-state'), /drop/i);
  await page.click('#add-files');
  await page.locator('#load-paths').waitFor();
  assert.equal(await page.locator('#browse-load').count(), 0);
  assert.doesNotMatch(await textOf(page, '#preview'), /picker/);
  await page.click('#dialog-cancel');
});

test('a file dropped in browser mode is refused with a notice', async (t) => {
  const { page } = await session.open(t, { testMode: false });
  await page.evaluate(() => {
    const data = new DataTransfer();
    data.items.add(new File(['A=1\n'], '.env'));
    document.getElementById('content').dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
  });
  await waitForText(page, '#notice', 'Dropped files cannot be loaded in browser mode. Add them by typing their full paths.');
});

test('without a save dialog the destination has no Browse button', async (t) => {
  const { page } = await session.open(t, { testMode: false, files: [fixture('ui/.env')] });
  await page.click('#export');
  await page.locator('#destination').waitFor();
  assert.equal(await page.locator('#browse-destination').count(), 0);
  assert.equal(await page.getAttribute('#destination', 'placeholder'), 'Type the full path of a new file');
});

test('the Baseline view keeps a default pair after a reload', async (t) => {
  const { page } = await session.open(t, { files: [fixture('ui/.env'), fixture('ui/.env.example')] });
  await page.reload();
  await page.waitForFunction(() => document.querySelectorAll('.file-chip').length === 2);
  await showView(page, 'baseline', 'Compare against baseline');
  await waitForView(page, '.baseline-metrics');
  const chosen = await page.evaluate(() =>
    ['actual-file', 'baseline-file'].map((id) => {
      const select = document.getElementById(id);
      return select.options[select.selectedIndex].textContent;
    }),
  );
  assert.deepEqual(chosen, ['.env (env)', '.env.example (env)']);
});

test('where pickers exist the load dialog points up to its Browse button', async (t) => {
  const { page } = await session.open(t);
  await page.click('#add-files');
  await page.locator('#browse-load').waitFor();
  assert.match(await textOf(page, '#preview'), /picker above/);
  const above = await page.evaluate(
    () => document.getElementById('browse-load').getBoundingClientRect().bottom <= document.getElementById('preview').getBoundingClientRect().top,
  );
  assert.equal(above, true);
});
