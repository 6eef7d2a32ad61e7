// The page's keyboard shortcuts, all in one place: F7 / Shift+F7 and
// Alt+↓ / Alt+↑ step through the differences of the Compare view, Ctrl+F or
// / goes to the search, Ctrl+O adds files, Ctrl+R reads every file again,
// Escape closes the dialog, and ? lists them all. While the dialog is open
// only Escape acts. The desktop window itself answers Ctrl+W and Ctrl+Q,
// through its close guard.
import { stepDifference } from './compare_steps.js';
import { closeDialog, openDialog } from './dialogs/dialog.js';
import { openLoadDialog } from './dialogs/load.js';
import { $ } from './format.js';
import { reloadAll } from './views/files.js';

const shortcutList = [
  'F7 / Shift+F7        Next / previous difference (Compare)',
  'Alt+↓ / Alt+↑        Next / previous difference (Compare)',
  'Ctrl+F or /          Search key names',
  'Ctrl+O               Add files',
  'Ctrl+R               Reload every file',
  'Escape               Close the dialog',
  'Ctrl+W / Ctrl+Q      Close the window / quit (desktop window)',
  '?                    This list',
].join('\n');

// Typing in a field keeps its own keys: / and ? are text there.
function typing(target) {
  return target instanceof HTMLElement && (target.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(target.tagName));
}

function focusSearch() {
  if ($('tools').hidden) return;
  $('search').focus();
  $('search').select();
}

function showShortcuts() {
  openDialog('Keyboard shortcuts', shortcutList, '', null, () => {
    $('dialog-save').hidden = false;
  });
  $('dialog-save').hidden = true;
}

// Each shortcut: whether a key event is it, and what it does.
const shortcuts = [
  [(e) => e.key === 'F7' && !e.ctrlKey && !e.altKey, (e) => stepDifference(!e.shiftKey)],
  [(e) => e.altKey && !e.ctrlKey && (e.key === 'ArrowDown' || e.key === 'ArrowUp'), (e) => stepDifference(e.key === 'ArrowDown')],
  [(e) => e.ctrlKey && !e.altKey && e.key.toLowerCase() === 'f', focusSearch],
  [(e) => e.key === '/' && !e.ctrlKey && !e.altKey && !typing(e.target), focusSearch],
  [(e) => e.ctrlKey && !e.altKey && !e.shiftKey && e.key.toLowerCase() === 'o', () => openLoadDialog(false)],
  [(e) => e.ctrlKey && !e.altKey && e.key.toLowerCase() === 'r', reloadAll],
  [(e) => e.key === '?' && !e.ctrlKey && !e.altKey && !typing(e.target), showShortcuts],
];

// Keys the browser would otherwise act on, kept from it even while the
// dialog holds the page.
const browserKeys = (e) => e.key === 'F7' || (e.ctrlKey && ['f', 'o', 'r'].includes(e.key.toLowerCase()));

function onKeyDown(event) {
  if ($('dialog').open) {
    if (event.key === 'Escape') {
      event.preventDefault();
      closeDialog();
    } else if (browserKeys(event)) {
      event.preventDefault();
    }
    return;
  }
  const found = shortcuts.find(([matches]) => matches(event));
  if (!found) return;
  event.preventDefault();
  found[1](event);
}

export function wireShortcuts() {
  document.addEventListener('keydown', onKeyDown);
}

