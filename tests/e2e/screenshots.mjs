// Screenshots of every view in both looks and at both window sizes, for a
// person to look at after changing the style. Not a test: it writes PNG files
// to artifacts/screenshots (ignored by git) and exits.
//   node tests/e2e/screenshots.mjs [NAME-FILTER]
import { mkdirSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

import { launchBrowser } from './support/browser.mjs';
import { fixture } from './support/page.mjs';
import { startVarnelWeb } from './support/varnel_web.mjs';

const out = fileURLToPath(new URL('artifacts/screenshots/', import.meta.url));
const only = process.argv[2] ?? '';
const looks = [['dark', 'dark'], ['light', 'system']]; // under a light system preference
const sizes = [[1400, 900], [1000, 650]];
const files = ['ui/.env', 'ui/.env.example', 'ui/staging.json', 'ui/broken.yaml', 'app.toml'].map(fixture);

// The views in order, each reached from the one before.
const steps = [
  ['empty', async () => {}],
  ['inspect', async (page, server) => {
    await server.call('LoadPaths', [files]);
    await page.reload();
    await page.waitForSelector('.metrics');
  }],
  ['diagnostics', (page) => page.$eval('#content', (c) => { c.scrollTop = c.scrollHeight; })],
  ['compare', async (page) => {
    await page.click('nav [data-mode="compare"]');
    await page.waitForSelector('#transpose');
  }],
  ['compare-groups', async (page) => {
    await page.click('#leave-out-invalid');
    await page.waitForSelector('#leave-out-invalid', { state: 'detached' });
    await page.keyboard.press('F7');
    await page.waitForSelector('.comparison tr.selected');
  }],
  ['compare-scrolled', (page) => page.$eval('.comparison', (c) => { c.scrollLeft = c.scrollWidth; })],
  ['transposed', async (page) => {
    await page.click('#transpose');
    await page.waitForSelector('th:has-text("File / environment")');
  }],
  ['baseline', async (page) => {
    await page.click('nav [data-mode="baseline"]');
    await page.waitForSelector('#actual-file');
    const ids = await page.$$eval('#actual-file option', (options) => options.map((o) => o.value));
    await page.selectOption('#actual-file', ids[1]);
    await page.selectOption('#baseline-file', ids[2]);
    await page.waitForSelector('.baseline-metrics');
  }],
  ['generate', async (page) => {
    await page.click('nav [data-mode="generate"]');
    await page.waitForSelector('#env-source');
  }],
  ['export', async (page) => {
    await page.click('#export');
    await page.waitForSelector('#report-format');
  }],
  ['settings', async (page) => {
    await page.click('#dialog-cancel');
    await page.click('nav [data-mode="settings"]');
    await page.waitForSelector('#theme');
  }],
];

async function shoot(browser, [look, theme], [width, height]) {
  const server = await startVarnelWeb({ settingsFile: JSON.stringify({ theme }) });
  const page = await browser.open(server.url);
  try {
    await page.emulateMedia({ colorScheme: 'light' });
    await page.setViewportSize({ width, height });
    await page.waitForFunction(() => document.getElementById('content')?.childElementCount > 0);
    for (const [index, [name, reach]] of steps.entries()) {
      await reach(page, server);
      const file = `${String(index).padStart(2, '0')}-${name}-${look}-${width}.png`;
      if (file.includes(only)) await page.screenshot({ path: out + file });
    }
  } finally {
    await page.close();
    await server.stop();
  }
}

mkdirSync(out, { recursive: true });
const browser = await launchBrowser();
try {
  for (const look of looks) for (const size of sizes) await shoot(browser, look, size);
} finally {
  await browser.close();
}
console.log(`screenshots in ${out}`);
