// Files of the same name told apart: each gets the shortest end of its
// folder that no other file of that name shares ("api/" and "web/" for
// /srv/api/.env and /srv/web/.env).

const foldersOf = (path) => path.split('/').slice(0, -1).filter((part) => part !== '');

const end = (parts, depth) => parts.slice(-depth).join('/');

// For each folder, its shortest end that no other folder of the list has.
function distinguishing(paths) {
  const folders = paths.map(foldersOf);
  return folders.map((parts, i) => {
    for (let depth = 1; depth < parts.length; depth += 1) {
      const mine = end(parts, depth);
      if (folders.every((other, j) => j === i || end(other, depth) !== mine)) return mine;
    }
    return parts.join('/');
  });
}

// Maps the ID of every file that shares its name with another to the part of
// its folder to show.
export function folderHints(files) {
  const byName = new Map();
  for (const file of files) byName.set(file.name, [...(byName.get(file.name) ?? []), file]);
  const hints = new Map();
  for (const same of byName.values()) {
    if (same.length < 2) continue;
    distinguishing(same.map((f) => f.path)).forEach((end, i) => hints.set(same[i].id, `${end}/`));
  }
  return hints;
}
