// varnel-web in test mode for one test: its own configuration folder, its
// address, and the test API for dialog answers and dropped files.
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

import { start, stop, waitFor } from './processes.mjs';

const binary = process.env.VARNEL_WEB ?? '../../build/src/shell/web/varnel-web';

// `settingsFile` is written as the settings file before the server starts;
// `testMode` false starts it as users do, without pickers or the test API;
// `home` is its HOME.
export async function startVarnelWeb({ settingsFile, testMode = true, home } = {}) {
  const config = mkdtempSync(join(tmpdir(), 'varnel-e2e-config-'));
  const settingsPath = join(config, 'KESTRAVEN/Varnel/settings.json');
  if (settingsFile !== undefined) {
    mkdirSync(join(config, 'KESTRAVEN/Varnel'), { recursive: true });
    writeFileSync(settingsPath, settingsFile);
  }
  const child = start(binary, testMode ? ['--test-mode'] : [], { env: { ...process.env, XDG_CONFIG_HOME: config, ...(home ? { HOME: home } : {}) } });
  const url = await waitFor('the address of varnel-web', () => child.output.match(/http:\/\/127\.0\.0\.1:\d+\/#token=[0-9a-f]+/)?.[0]);
  const origin = new URL(url).origin;
  const token = new URL(url).hash.replace('#token=', '');

  const api = async (method, path, body) => {
    const response = await fetch(`${origin}${path}`, {
      method,
      headers: { 'Content-Type': 'application/json', 'X-Varnel-Token': token },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const text = await response.text();
    if (!response.ok) throw new Error(`${path}: ${response.status} ${text}`);
    return text ? JSON.parse(text) : undefined;
  };

  return {
    url,
    // Answers for the next dialogs, in order: {paths}, {label} or {error}.
    answer: (...answers) => api('POST', '/api/test/answers', answers),
    dialogsAsked: () => api('GET', '/api/test/requests'),
    drop: (paths) => api('POST', '/api/test/drop', paths),
    call: (op, args = []) => api('POST', `/api/call/${op}`, args),
    // The settings file as it is on disk now.
    settingsOnDisk: () => JSON.parse(readFileSync(settingsPath, 'utf8')),
    async stop() {
      await stop(child);
      rmSync(config, { recursive: true, force: true });
    },
  };
}
