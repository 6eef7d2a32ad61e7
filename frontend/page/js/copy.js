// The copy buttons of the views: one delegated handler puts the button's
// text on the clipboard and says so in the status line. The clipboard API
// needs a secure page; elsewhere (a custom scheme in some engines) a hidden
// text area is copied from instead.
import { setStatus } from './notices.js';

function copiedThroughSelection(text) {
  const area = document.createElement('textarea');
  area.value = text;
  area.setAttribute('readonly', '');
  area.className = 'copy-buffer';
  document.body.append(area);
  area.select();
  const done = document.execCommand('copy');
  area.remove();
  return done;
}

async function copyText(text) {
  try {
    await navigator.clipboard.writeText(text);
    return true;
  } catch {
    return copiedThroughSelection(text);
  }
}

async function onCopyClick(event) {
  const button = event.target.closest('button.copy[data-copy]');
  if (!button) return;
  const what = button.dataset.copyWhat;
  const done = await copyText(button.dataset.copy);
  setStatus(done ? `Copied ${what}` : `Could not copy the ${what}`);
}

export function wireCopyButtons() {
  document.addEventListener('click', onCopyClick);
}
