// Files made for one test in a folder of its own, removed when it ends.
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export function tempFolder(t) {
  const folder = mkdtempSync(join(tmpdir(), 'varnel-e2e-files-'));
  t.after(() => rmSync(folder, { recursive: true, force: true }));
  return folder;
}

// A .env file of `count` lines made by `line(i)`; returns its path.
export function envFile(folder, name, count, line) {
  const path = join(folder, name);
  writeFileSync(path, Array.from({ length: count }, (_, i) => line(i)).join('\n') + '\n');
  return path;
}

// KEY_0000=value0 …: key paths that sort in the order they are written.
export const numberedKeys = (i) => `KEY_${String(i).padStart(4, '0')}=value${i}`;
