// How quickly the page shows a new page of a 100,000-entry file in Chromium:
// turning to the next page, and typing a search, in the Inspect and the
// Compare view; stepping to the next difference (F7), and back from the last
// page (Shift+F7, which walks the whole listing), in the Compare view of the
// two files; and paging and searching the Compare view of 200 loaded files
// of which two are chosen. Each time runs from the user's input event (the click, or
// the last keystroke) to the first frame after the table shows the expected
// first key; the goal is 200 ms. The split says where it went: before the
// backend call (the search debounce), the call itself (backend, loopback,
// download), and the page afterwards (JSON, markup, DOM, layout, paint).
//
// A benchmark, not a test: it prints the figures and exits 0.
//   node bench/render_bench.mjs [RUNS] [--few-findings]
// VARNEL_WEB names the varnel-web binary (default: build/ of this tree),
// CHROMIUM the browser, as for the browser tests.
import { mkdtempSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';

const support = new URL('../tests/e2e/support/', import.meta.url);
process.env.VARNEL_WEB ??= fileURLToPath(new URL('../build/src/shell/web/varnel-web', import.meta.url));
// After VARNEL_WEB is settled: varnel_web.mjs reads it once, when loaded.
const { startVarnelWeb } = await import(new URL('varnel_web.mjs', support));
const { launchBrowser } = await import(new URL('browser.mjs', support));
const { envFile } = await import(new URL('files.mjs', support));
const { waitForChips } = await import(new URL('page.mjs', support));

const args = process.argv.slice(2);
const runs = Number(args.find((a) => /^\d+$/.test(a)) ?? 20);
const fewFindings = args.includes('--few-findings');
const warmups = 2;
const goal = 200;
const services = 10_000; // ten variables each
const pageSize = { inspect: 100, compare: 40 }; // as the page asks
const firstKey = '.table-scroll tbody code';

// ---------------------------------------------------------------------------
// The files: ten variables per service, 100,000 entries. Each service has
// two possible secrets and an empty value, each with its diagnostic: 30,000
// findings, of which an Inspect reply carries the first 200 that match; with
// --few-findings only every 200th service has them: 150 diagnostics, fewer
// than the page lists.
// The second file differs in some values and swaps one key for another in
// every seventh service.

const pad = (i) => String(i).padStart(5, '0');
const findingsIn = (i) => !fewFindings || i % 200 === 0;
const token = (i) => ((i + 1) * 2654435761).toString(36).padEnd(16, 'x');

function entryOf(n, second) {
  const i = Math.floor(n / 10);
  const s = `SVC_${pad(i)}`;
  switch (n % 10) {
    case 0: return [`${s}_HOST`, `svc-${i}.internal.example`];
    case 1: return [`${s}_PORT`, String(1024 + (i % 60000) + (second && i % 5 === 0 ? 1 : 0))];
    case 2: return [`${s}_URL`, `http://\${${s}_HOST}:\${${s}_PORT}/`];
    case 3: return [`${s}_LOG_LEVEL`, second && i % 3 === 0 ? 'debug' : 'info'];
    case 4: return [`${s}_TIMEOUT_MS`, String(1000 + (i % 9) * 500)];
    case 5: return [`${s}_DEBUG`, 'false'];
    case 6: return findingsIn(i) ? [`${s}_PASSWORD`, token(i)] : [`${s}_USER`, `svc${i}`];
    case 7: return [findingsIn(i) ? `${s}_API_TOKEN` : `${s}_CLIENT_ID`, token(i + services)];
    case 8: return second && i % 7 === 0 ? [`${s}_ZONE`, 'b'] : [`${s}_NOTES`, findingsIn(i) ? '' : 'none'];
    default: return [`${s}_REGION`, 'eu-west-1'];
  }
}

function writeFiles(folder) {
  const count = services * 10;
  const made = [false, true].map((second) => ({
    path: envFile(folder, second ? 'b.env' : 'a.env', count, (n) => entryOf(n, second).join('=')),
    keys: Array.from({ length: count }, (_, n) => entryOf(n, second)[0]),
  }));
  // The Compare view lists the union of the keys in byte order.
  const union = [...new Set([...made[0].keys, ...made[1].keys])].sort();
  return { files: made.map((f) => f.path), inspected: made[0].keys, compared: union };
}

const matching = (keys, search) => keys.filter((k) => k.toLowerCase().includes(search));
// Distinct ten-service searches: each matches 100 entries.
const searchText = (r) => `svc_0${String((r * 379 + 11) % 1000).padStart(3, '0')}`;

// ---------------------------------------------------------------------------
// One measurement, taken inside the page so that no driver round trip is
// counted.

function watchInPage([selector, expected]) {
  performance.clearResourceTimings();
  let start = 0;
  const mark = (event) => (start = event.timeStamp);
  for (const type of ['click', 'input']) document.addEventListener(type, mark, true);
  const content = document.getElementById('content');
  window.benchShown = new Promise((resolve, reject) => {
    const done = (outcome) => {
      observer.disconnect();
      clearTimeout(timer);
      for (const type of ['click', 'input']) document.removeEventListener(type, mark, true);
      outcome();
    };
    const observer = new MutationObserver(() => {
      if (document.querySelector(selector)?.textContent !== expected) return;
      // The frame after the change: its style, layout and paint included.
      requestAnimationFrame(() =>
        setTimeout(() => {
          const painted = performance.now();
          const call = performance.getEntriesByType('resource').filter((e) => e.name.includes('/api/call/')).at(-1);
          done(() => resolve({ start, painted, request: call?.startTime, response: call?.responseEnd, bytes: call?.decodedBodySize }));
        }),
      );
    });
    const timer = setTimeout(() => {
      const shown = document.querySelector(selector)?.textContent;
      done(() => reject(new Error(`the table shows ${shown}, not ${expected}`)));
    }, 120000);
    observer.observe(content, { childList: true, subtree: true });
  });
}

async function measure(page, expected, act) {
  await page.evaluate(watchInPage, [firstKey, expected]);
  await act();
  const t = await page.evaluate(() => window.benchShown);
  return {
    total: t.painted - t.start,
    before: t.request - t.start,
    call: t.response - t.request,
    after: t.painted - t.response,
    bytes: t.bytes,
  };
}

// `runs` measurements after the warm-up ones; `step(r)` takes number r.
async function series(step) {
  const samples = [];
  for (let r = 0; r < warmups + runs; r += 1) {
    const sample = await step(r);
    if (r >= warmups) samples.push(sample);
  }
  return samples;
}

const nextPages = (page, keys, size) =>
  series((r) => measure(page, keys[(r + 1) * size], () => page.click('#next')));

// Selects the previous search text and types over it, a key every 30 ms:
// faster than the page's debounce, so only the last key starts a render.
const searches = (page, keys) =>
  series(async (r) => {
    const text = searchText(r);
    await page.click('#search');
    await page.keyboard.press('Control+A');
    return measure(page, matching(keys, text)[0], () => page.keyboard.type(text, { delay: 30 }));
  });

// From the key press to the frame after another row is selected.
function watchSelectionInPage() {
  performance.clearResourceTimings();
  const before = document.querySelector('tr.selected')?.dataset.row ?? null;
  let start = 0;
  const mark = (event) => (start = event.timeStamp);
  document.addEventListener('keydown', mark, { capture: true, once: true });
  window.benchShown = new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('no other row was selected')), 120000);
    const check = () => {
      const now = document.querySelector('tr.selected')?.dataset.row ?? null;
      if (now === null || now === before) return requestAnimationFrame(check);
      clearTimeout(timer);
      requestAnimationFrame(() => setTimeout(() => resolve({ start, painted: performance.now(), row: now })));
    };
    requestAnimationFrame(check);
  });
}

async function measureStep(page, key) {
  await page.evaluate(watchSelectionInPage);
  await page.keyboard.press(key);
  const t = await page.evaluate(() => window.benchShown);
  const calls = await page.evaluate(() =>
    performance.getEntriesByType('resource').filter((e) => e.name.includes('/api/call/')).map((e) => [e.startTime, e.responseEnd, e.decodedBodySize]));
  const first = calls[0] ?? [t.start, t.start, 0];
  const last = calls.at(-1) ?? first;
  return { total: t.painted - t.start, before: first[0] - t.start, call: last[1] - first[0], after: t.painted - last[1], bytes: last[2] };
}

const differenceSteps = (page) => series(() => measureStep(page, 'F7'));

// Each run turns to the last page first, then steps back from its end.
const stepsBackFromTheEnd = (page) =>
  series(async () => {
    const shown = (first) =>
      page.waitForFunction((f) => {
        const [, n, of] = document.querySelector('.pagination > span')?.textContent.match(/Page (\d+) of (\d+)$/) ?? [];
        return f ? n === '1' : n !== undefined && n === of && !document.getElementById('first').disabled;
      }, first);
    await page.fill('#page-number', '1');
    await page.press('#page-number', 'Enter');
    await shown(true);
    await page.click('#last');
    await shown(false);
    return measureStep(page, 'Shift+F7');
  });

// 200 files of 1,000 keys each, all with the same keys and values that
// differ from file to file.
function writeManyFiles(folder) {
  const keys = Array.from({ length: 1000 }, (_, i) => `KEY_${pad(i)}`);
  const files = Array.from({ length: 200 }, (_, f) =>
    envFile(folder, `env_${String(f).padStart(3, '0')}.env`, keys.length, (i) => `${keys[i]}=v${(i * (f + 1)) % 7}`));
  return { files, keys };
}

// Switches every file but the first two off, at once, as quick clicks would.
async function chooseTwo(page, keys) {
  await page.evaluate(() => {
    for (const box of [...document.querySelectorAll('[data-choose]')].slice(2)) {
      box.checked = false;
      box.dispatchEvent(new Event('change'));
    }
  });
  await page.waitForFunction(() => document.querySelectorAll('.comparison thead th').length === 4, null, { timeout: 120000 });
  await page.waitForFunction(([s, k]) => document.querySelector(s)?.textContent === k, [firstKey, keys[0]]);
}

// Clears the search and waits for the first page of the whole listing.
async function clearSearch(page, keys) {
  await page.fill('#search', '');
  await page.waitForFunction(([s, k]) => document.querySelector(s)?.textContent === k, [firstKey, keys[0]]);
}

// ---------------------------------------------------------------------------
// The report.

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
};
const ms = (x) => x.toFixed(1).padStart(9);
const of = (samples, field) => samples.map((s) => s[field]);

const columns = ['median', 'max', 'before', 'call', 'after'].map((c) => c.padStart(9)).join('');

function printRow(name, samples) {
  const totals = of(samples, 'total');
  const worst = Math.max(...totals);
  const split = ['before', 'call', 'after'].map((f) => ms(median(of(samples, f)))).join('');
  const reply = `${(median(of(samples, 'bytes')) / 1024).toFixed(0)} KiB`.padStart(11);
  const verdict = worst <= goal ? 'within' : 'OVER';
  console.log(`${name.padEnd(28)}${ms(median(totals))}${ms(worst)}${split}${reply}   ${verdict} ${goal} ms`);
}

function printHeader() {
  console.log(`\n${runs} runs each after ${warmups} warm-up runs; times in ms; the split is of medians`);
  console.log(`${''.padEnd(28)}${columns}${'reply'.padStart(11)}`);
}

// ---------------------------------------------------------------------------

async function main() {
  const folder = mkdtempSync(join(tmpdir(), 'varnel-render-bench-'));
  const server = await startVarnelWeb();
  const browser = await launchBrowser();
  try {
    const { files, inspected, compared } = writeFiles(folder);
    const page = await browser.open(server.url);
    await page.waitForFunction(() => document.getElementById('content')?.childElementCount > 0);

    const loadStart = performance.now();
    await server.drop(files);
    await waitForChips(page, 2);
    await page.locator(firstKey).first().waitFor({ timeout: 120000 });
    const mib = files.map((f) => (statSync(f).size / 2 ** 20).toFixed(1)).join(' + ');
    console.log(`Dropped two .env files of ${inspected.length} entries (${mib} MiB): Inspect shown after ${((performance.now() - loadStart) / 1000).toFixed(2)} s`);

    printHeader();
    printRow('Inspect · Next →', await nextPages(page, inspected, pageSize.inspect));
    printRow('Inspect · search', await searches(page, inspected));
    await clearSearch(page, inspected);

    await page.click('nav [data-mode="compare"]');
    await page.waitForFunction(([s, k]) => document.querySelector(s)?.textContent === k, [firstKey, compared[0]]);
    printRow('Compare · Next →', await nextPages(page, compared, pageSize.compare));
    printRow('Compare · search', await searches(page, compared));
    await clearSearch(page, compared);
    printRow('Compare · F7', await differenceSteps(page));
    printRow('Compare · ⇧F7 at end', await stepsBackFromTheEnd(page));

    await page.click('#clear');
    await waitForChips(page, 0);
    const many = writeManyFiles(folder);
    const manyStart = performance.now();
    await server.drop(many.files);
    await waitForChips(page, 200);
    await page.locator(firstKey).first().waitFor({ timeout: 120000 });
    console.log(`\nDropped 200 .env files of 1,000 entries: Compare shown after ${((performance.now() - manyStart) / 1000).toFixed(2)} s`);
    await chooseTwo(page, many.keys);
    printHeader();
    printRow('200 files, 2 chosen · Next →', await nextPages(page, many.keys, pageSize.compare));
    if (page.scriptErrors.length) console.log(`\nScript errors on the page: ${page.scriptErrors.join('; ')}`);
  } finally {
    await browser.close();
    await server.stop();
    rmSync(folder, { recursive: true, force: true });
  }
}

await main();
