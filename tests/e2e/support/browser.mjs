// Debian's Chromium driven by playwright-core: one browser per test file,
// a fresh page per test. Script errors on a page fail the test that made it.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { chromium } from 'playwright-core';

const flags = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

export async function launchBrowser() {
  const profile = mkdtempSync(join(tmpdir(), 'varnel-e2e-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: flags,
    viewport: { width: 1400, height: 900 },
  });
  return {
    // `prepare(page)` runs before the page loads, to route its calls.
    async open(url, prepare) {
      const page = await context.newPage();
      page.scriptErrors = [];
      page.on('pageerror', (error) => page.scriptErrors.push(error.message));
      if (prepare) await prepare(page);
      await page.goto(url);
      return page;
    },
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}
