// One Tab stop for a group of items (the file strip, a table's rows): the
// item holding tabindex 0 is the one Tab reaches, and arrow keys, Home and
// End move focus and that stop within the group. Keys with a modifier are
// left to the page's shortcuts.

export function holdTabStop(items, chosen) {
  for (const item of items) item.tabIndex = item === chosen ? 0 : -1;
}

function target(key, at, count, forward, back) {
  if (forward.includes(key)) return Math.min(at + 1, count - 1);
  if (back.includes(key)) return Math.max(at - 1, 0);
  if (key === 'Home') return 0;
  if (key === 'End') return count - 1;
  return -1;
}

export function rove(event, items, { forward, back }) {
  if (event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
  const at = items.indexOf(event.target);
  if (at < 0) return;
  const to = target(event.key, at, items.length, forward, back);
  if (to < 0) return;
  event.preventDefault();
  holdTabStop(items, items[to]);
  items[to].focus();
}
