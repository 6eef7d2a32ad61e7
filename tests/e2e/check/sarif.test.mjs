// The SARIF output of `varnel-cli check` as code scanning reads it: the SARIF
// multitool's validator must find no error in it.
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { test } from 'node:test';

const cli = process.env.VARNEL_CLI;
const fixtures = process.env.VARNEL_FIXTURES;

function validate(sarif) {
  const folder = mkdtempSync(join(tmpdir(), 'varnel-sarif-'));
  try {
    const file = join(folder, 'check.sarif');
    const log = join(folder, 'validation.sarif');
    writeFileSync(file, sarif);
    // The validator's exit status says nothing about the file: its verdicts
    // are in the log it writes.
    execFileSync('npx', ['sarif-multitool', 'validate', file, '-o', log, '--log', 'ForceOverwrite', '--quiet'], {
      stdio: ['ignore', 'ignore', 'inherit'],
    });
    return JSON.parse(readFileSync(log, 'utf8')).runs[0].results ?? [];
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

function check(args, cwd = fixtures) {
  const run = spawnSync(cli, ['check', '--format', 'sarif', ...args], { cwd, encoding: 'utf8' });
  assert.equal(run.status, 1, run.stderr);
  return run.stdout;
}

for (const [name, args, cwd] of [
  ['the fixture folder', ['check'], fixtures],
  ['a template and a file outside the working folder', ['--baseline', '.env.example', '.env', '../broken.json'], join(fixtures, 'check')],
]) {
  test(`the validator finds no error in the SARIF of ${name}`, () => {
    const sarif = check(args, cwd);
    assert.ok(JSON.parse(sarif).runs[0].results.length > 0);
    const errors = validate(sarif).filter((r) => r.level === 'error');
    assert.deepEqual(errors.map((r) => `${r.ruleId}: ${r.message.text ?? JSON.stringify(r.message.arguments)}`), []);
  });
}

test('the validator does find a broken base URI', () => {
  const broken = check(['check']).replace(/("uri": "file:\/\/[^"]*)\/"/, '$1"');
  const errors = validate(broken).filter((r) => r.level === 'error');
  assert.deepEqual(errors.map((r) => r.ruleId), ['SARIF1004']);
});
