// The real window under Xvfb, driven through WebKitWebDriver: it starts, its
// page loads and reaches the workspace, and closing it ends the program with
// status 0.
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, readFileSync, writeFileSync, chmodSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';

import { freePort, start, stop, waitFor } from '../support/processes.mjs';
import { WebDriver } from '../support/webdriver.mjs';

const host = process.env.VARNEL_HOST;
const driverBinary = process.env.WEBKIT_DRIVER ?? 'WebKitWebDriver';
const artifacts = process.env.VARNEL_ARTIFACTS ?? 'artifacts';

// The driver starts the program itself; a wrapper records how it ended.
// The driver ends its session when the last window closes and kills what it
// started, which may come before the program has finished ending: the
// program runs in a session of its own, so only the wrapper is killed.
function recordingWrapper(folder) {
  const wrapper = join(folder, 'host.sh');
  const status = join(folder, 'status');
  const pid = join(folder, 'pid');
  writeFileSync(
    wrapper,
    `#!/bin/sh\nsetsid sh -c '"$0" "$@" & echo $! > "${pid}"; wait $!; echo $? > "${status}"' "${host}" "$@" &\nwait $!\n`,
  );
  chmodSync(wrapper, 0o755);
  return { wrapper, status, pid };
}

// Stops the program if it is still running when the test ends.
function stopRecorded(pidFile) {
  if (!existsSync(pidFile)) return;
  try {
    process.kill(Number(readFileSync(pidFile, 'utf8')), 'SIGTERM');
  } catch {
    // already ended
  }
}

test('the window starts, answers Files and closes with status 0', async (t) => {
  assert.ok(host, 'VARNEL_HOST names the automation host binary');
  const folder = mkdtempSync(join(tmpdir(), 'varnel-window-'));
  const { wrapper, status, pid } = recordingWrapper(folder);
  t.after(() => stopRecorded(pid));
  const port = await freePort();
  const driverProcess = start(driverBinary, [`--port=${port}`], {
    env: { ...process.env, XDG_CONFIG_HOME: join(folder, 'config') },
  });
  t.after(() => stop(driverProcess));
  const driver = new WebDriver(port);
  await waitFor('WebKitWebDriver', () => driver.ready());

  await driver.newSession(wrapper);
  assert.equal(await driver.title(), 'Varnel');
  // The empty state is drawn once the page's own GetSettings and Files calls
  // have come back.
  await waitFor('the start sequence', () => driver.execute("return document.getElementById('empty-add') !== null"));
  assert.equal(await driver.execute("return document.getElementById('counts').textContent"),
    '0 files · 0 errors · 0 warnings');
  // Drawn by modules the custom scheme served: the plus is an icon, not a glyph.
  assert.equal(await driver.execute("return document.querySelector('#add-files svg') !== null"), true);

  const files = await driver.executeAsync(
    `const done = arguments[arguments.length - 1];
     window.webkit.messageHandlers.varnel.postMessage({ op: 'Files', args: [] })
       .then((reply) => done(reply), (error) => done('rejected: ' + error.message));`,
  );
  assert.equal(files, '[]');
  const refused = await driver.executeAsync(
    `const done = arguments[arguments.length - 1];
     window.webkit.messageHandlers.varnel.postMessage({ op: 'Remove', args: [] })
       .then((reply) => done(reply), (error) => done('rejected: ' + error.message));`,
  );
  assert.equal(refused, 'rejected: Remove takes 1 argument');

  // Software rendering paints a little after the page changes.
  await driver.executeAsync(
    'const done = arguments[arguments.length - 1]; requestAnimationFrame(() => requestAnimationFrame(() => done()));',
  );
  mkdirSync(artifacts, { recursive: true });
  writeFileSync(join(artifacts, 'desktop-window.png'), Buffer.from(await driver.screenshot(), 'base64'));

  await driver.closeWindow().catch(() => {}); // the driver may lose the window before it answers
  const exitStatus = await waitFor('the program to end', () => existsSync(status) && readFileSync(status, 'utf8'));
  assert.equal(exitStatus.trim(), '0');
  await driver.endSession().catch(() => {});
});
