// Reading and waiting on the page.
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

export const fixtures = process.env.VARNEL_FIXTURES ?? fileURLToPath(new URL('../../fixtures', import.meta.url));
export const fixture = (name) => join(fixtures, name);

export const textOf = (page, selector) => page.locator(selector).first().textContent();

export const chipNames = (page) => page.locator('.file-chip strong').allTextContents();

// Waits until `selector` reads `expected`; a failure says what it read.
export async function waitForText(page, selector, expected, seconds = 15) {
  try {
    await page.waitForFunction(
      ([s, e]) => document.querySelector(s)?.textContent === e,
      [selector, expected],
      { timeout: seconds * 1000 },
    );
  } catch {
    const actual = await page.evaluate((s) => document.querySelector(s)?.textContent ?? null, selector);
    throw new Error(`${selector} reads ${JSON.stringify(actual)}, not ${JSON.stringify(expected)}`);
  }
}

export async function waitForChips(page, count) {
  await page.waitForFunction((n) => document.querySelectorAll('.file-chip').length === n, count);
}

// Every text the status line shows from now on, in order.
export async function recordStatus(page) {
  await page.evaluate(() => {
    window.statusSeen = [];
    const status = document.getElementById('status');
    new MutationObserver(() => window.statusSeen.push(status.textContent)).observe(status, {
      childList: true,
      characterData: true,
      subtree: true,
    });
  });
  return () => page.evaluate(() => window.statusSeen);
}

// Switches views through the navigation and waits for the view's title.
export async function showView(page, mode, title) {
  await page.click(`nav [data-mode="${mode}"]`);
  await waitForText(page, '#title', title);
}

// The page's own grouping of a number, whatever locale the browser has.
export const groupedIn = (page, n) => page.evaluate((x) => new Intl.NumberFormat().format(x), n);

// Waits until the content holds `selector`, after a render.
export const waitForView = (page, selector) => page.locator(selector).first().waitFor();

// Confirms the reveal dialog once it shows.
export async function confirmReveal(page) {
  await page.locator('#dialog').waitFor({ state: 'visible' });
  await page.click('#dialog-save');
  await waitForText(page, '#status', 'Session values revealed');
}
