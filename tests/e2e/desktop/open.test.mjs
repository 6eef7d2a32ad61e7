// Paths given to the program, under Xvfb on a session bus of its own: the
// first instance loads its paths into the window, and a second `varnel`
// hands its path (relative to its own working folder) to that window and
// ends, so the one window shows all three files.
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';

import { freePort, start, stop, waitFor } from '../support/processes.mjs';
import { WebDriver } from '../support/webdriver.mjs';

const host = process.env.VARNEL_HOST;
const varnel = process.env.VARNEL_DESKTOP;
const driverBinary = process.env.WEBKIT_DRIVER ?? 'WebKitWebDriver';

const counts = "return document.getElementById('counts')?.textContent ?? ''";

async function loadedNames(driver) {
  const reply = await driver.executeAsync(
    `const done = arguments[arguments.length - 1];
     window.webkit.messageHandlers.varnel.postMessage({ op: 'Files', args: [] })
       .then((reply) => done(reply), (error) => done('rejected: ' + error.message));`,
  );
  return JSON.parse(reply).map((file) => file.name);
}

test('a second varnel adds its file to the running window', async (t) => {
  assert.ok(host && varnel, 'VARNEL_HOST and VARNEL_DESKTOP name the programs');
  assert.ok(process.env.DBUS_SESSION_BUS_ADDRESS, 'runs on a private session bus (dbus-run-session)');
  const folder = mkdtempSync(join(tmpdir(), 'varnel-open-'));
  const a = join(folder, 'a.env');
  const b = join(folder, 'b.json');
  writeFileSync(a, 'A=1\n');
  writeFileSync(b, '{"b": 2}\n');
  writeFileSync(join(folder, 'c.toml'), 'c = 3\n');
  const env = { ...process.env, XDG_CONFIG_HOME: join(folder, 'config') };

  const port = await freePort();
  const driverProcess = start(driverBinary, [`--port=${port}`], { env });
  t.after(() => stop(driverProcess));
  const driver = new WebDriver(port);
  await waitFor('WebKitWebDriver', () => driver.ready());

  await driver.newSession(host, [a, b]);
  t.after(() => driver.endSession().catch(() => {}));
  await waitFor('the two files given', async () => (await driver.execute(counts)).startsWith('2 files'));
  assert.deepEqual(await loadedNames(driver), ['a.env', 'b.json']);

  const second = start(varnel, ['c.toml'], { env, cwd: folder });
  const ended = await Promise.race([second.exited, new Promise((resolve) => setTimeout(() => resolve(null), 20000))]);
  assert.deepEqual(ended, { code: 0, signal: null }, `the second varnel hands over and ends: ${second.output}`);

  await waitFor('the third file', async () => (await driver.execute(counts)).startsWith('3 files'));
  assert.deepEqual(await loadedNames(driver), ['a.env', 'b.json', 'c.toml']);
  assert.equal(await driver.title(), 'Varnel');
  await driver.closeWindow().catch(() => {});
});
