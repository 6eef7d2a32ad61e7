// The page's modules form layers: nothing a module imports leads back to it,
// so a view never reaches the renderer that draws it.
import assert from 'node:assert/strict';
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';

const root = fileURLToPath(new URL('../../../frontend/page/js', import.meta.url));

function modulesUnder(folder) {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) return modulesUnder(path);
    return entry.name.endsWith('.js') ? [path] : [];
  });
}

function importsOf(path) {
  const source = readFileSync(path, 'utf8');
  return [...source.matchAll(/^\s*import\s[^'"]*['"](\.[^'"]+)['"]/gm)].map((m) => resolve(dirname(path), m[1]));
}

// The first chain of imports that comes back to where it started, or null.
function findCycle(graph) {
  const done = new Set();
  const onPath = [];
  const visit = (node) => {
    const at = onPath.indexOf(node);
    if (at >= 0) return [...onPath.slice(at), node];
    if (done.has(node)) return null;
    onPath.push(node);
    for (const next of graph.get(node) ?? []) {
      const cycle = visit(next);
      if (cycle) return cycle;
    }
    onPath.pop();
    done.add(node);
    return null;
  };
  for (const node of graph.keys()) {
    const cycle = visit(node);
    if (cycle) return cycle;
  }
  return null;
}

test('no page module imports one that leads back to it', () => {
  const graph = new Map(modulesUnder(root).map((path) => [path, importsOf(path)]));
  assert.ok(graph.size > 10 && [...graph.values()].some((list) => list.length > 0), 'the modules were read');
  const cycle = findCycle(graph);
  assert.equal(cycle && cycle.map((p) => relative(root, p)).join(' → '), null);
});

test('the cycle search finds one where there is one', () => {
  const graph = new Map([['a', ['b']], ['b', ['c']], ['c', ['a']], ['d', []]]);
  assert.deepEqual(findCycle(graph), ['a', 'b', 'c', 'a']);
  assert.equal(findCycle(new Map([['a', ['b']], ['b', []]])), null);
});
