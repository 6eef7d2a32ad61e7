// Started where no display can be opened, varnel fails with status 1 and
// names varnel-web, the way to use Varnel without one.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { test } from 'node:test';

const varnel = process.env.VARNEL_DESKTOP;

test('without a display varnel exits 1 and names varnel-web', () => {
  assert.ok(varnel, 'VARNEL_DESKTOP names the program');
  const env = { ...process.env };
  for (const name of ['DISPLAY', 'WAYLAND_DISPLAY', 'WAYLAND_SOCKET']) delete env[name];
  env.GDK_BACKEND = 'x11,wayland';
  const run = spawnSync(varnel, [], { env, encoding: 'utf8', timeout: 30000 });
  assert.equal(run.status, 1, run.stderr);
  assert.match(run.stderr, /^Varnel could not start: no display could be opened; .*varnel-web/m);
});
