// A file that could not be read as a configuration is named by what kept it
// from being read, on its card and in the Inspect view, and Settings shows
// the limits that are enforced.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';

import { tempFolder } from '../support/files.mjs';
import { fixture, showView, textOf, waitForChips, waitForView } from '../support/page.mjs';
import { useBrowser } from '../support/workspace.mjs';

const session = useBrowser();

// A JSON object of `count` members of one digit each: valid JSON, too many
// entries for one document.
function wideJson(count) {
  const members = Array.from({ length: count }, (_, i) => `"k${i}":1`);
  return `{${members.join(',')}}`;
}

function failingFiles(folder) {
  const write = (name, data) => {
    const path = join(folder, name);
    writeFileSync(path, data);
    return path;
  };
  return [
    [fixture('broken.json'), 'Syntax error'],
    [write('binary.json', Buffer.from([0xff, 0xfe, 0x7b, 0x00, 0x7d, 0x00])), 'Encoding error'],
    [write('huge.env', Buffer.alloc(20 * 1024 * 1024, 0x20)), 'Size limit exceeded'],
    [write('wide.json', wideJson(100001)), 'Structural limit exceeded'],
    [join(folder, 'gone.yaml'), 'Unreadable file'],
    [write('notes.txt', 'A=1\n'), 'Unsupported format'],
  ];
}

test('each card and the Inspect summary name the kind of failure', async (t) => {
  const cases = failingFiles(tempFolder(t));
  const { page, server } = await session.open(t);
  await server.call('LoadPaths', [cases.map(([path]) => path)]);
  await page.reload();
  await waitForChips(page, cases.length);
  const lines = await page.locator('.file-chip small').allTextContents();
  assert.deepEqual(lines.map((line) => line.replace(/^.* entries · /, '')), cases.map(([, label]) => label));

  for (const [i, [, label]] of cases.entries()) {
    await page.locator('.file-select').nth(i).click();
    const expected = label === 'Syntax error' ? ['Syntax', 'Invalid'] : ['Failure', label];
    await page.waitForFunction(
      ([l, f]) => {
        const cell = document.querySelector('.metric');
        return cell?.querySelector('span').textContent === l && cell.querySelector('strong').textContent === f;
      },
      expected,
    );
  }
});

test('Settings names the limits of one file and of an import', async (t) => {
  const { page } = await session.open(t);
  await showView(page, 'settings', 'Settings');
  await waitForView(page, '#bounds');
  const bounds = await textOf(page, '#bounds');
  for (const limit of ['16 MiB', '100,000 entries', '64 levels', '500 files', '250,000 entries', '128 MiB']) {
    assert.ok(bounds.includes(limit), `${limit} in ${bounds}`);
  }
});
