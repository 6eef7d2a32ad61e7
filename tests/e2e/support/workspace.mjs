// One browser for a test file, and for each test a fresh varnel-web with the
// page open on it, ready once the start sequence has drawn the page.
import assert from 'node:assert/strict';
import { after, before } from 'node:test';

import { launchBrowser } from './browser.mjs';
import { startVarnelWeb } from './varnel_web.mjs';

export function useBrowser() {
  const shared = {};
  before(async () => {
    shared.browser = await launchBrowser();
  });
  after(() => shared.browser.close());

  // Starts a server (with `files` already loaded) and opens the page on it;
  // `prepare(page)` runs before the page loads.
  shared.open = async (t, { files = [], settingsFile, prepare, testMode, home } = {}) => {
    const server = await startVarnelWeb({ settingsFile, testMode, home });
    if (files.length) await server.call('LoadPaths', [files]);
    const page = await shared.browser.open(server.url, prepare);
    t.after(async () => {
      assert.deepEqual(page.scriptErrors, [], 'the page raised no script errors');
      await page.close();
      await server.stop();
    });
    await page.waitForFunction(() => document.getElementById('content')?.childElementCount > 0);
    return { page, server };
  };
  return shared;
}
