// The one modal dialog: opening it with a title, a preview, controls and a
// save action; closing it by any way; and its primary button. Each opening
// is a "dialog" generation: closing or reopening it makes every answer still
// on its way to the old one stale. It opens with focus on its primary field
// (marked data-primary) or else its primary button, Ctrl+Enter runs that
// button, and closing gives focus back to what had it.
import { focusBeforeDialog, returnFocus } from '../focus.js';
import { $ } from '../format.js';
import { setStatus } from '../notices.js';
import { retire, standing } from '../replies.js';
import { state } from '../state.js';

let pendingSave = null;
let shown = false;
let onClose = [];
let opener = null;

function forget() {
  for (const hook of onClose) hook();
  onClose = [];
  pendingSave = null;
  retire('dialog');
}

// Returns the ticket of this opening. `closing` runs when it closes or is
// replaced.
export function openDialog(title, previewText, controlsMarkup, saveAction, closing) {
  forget();
  $('dialog-title').textContent = title;
  $('preview').textContent = previewText;
  $('dialog-controls').innerHTML = controlsMarkup;
  pendingSave = saveAction;
  if (closing) onClose.push(closing);
  $('dialog-save').textContent = 'Save new file…';
  $('dialog-save').disabled = false;
  $('dialog-notice').hidden = true;
  if (!shown) opener = focusBeforeDialog();
  shown = true;
  if (!$('dialog').open) $('dialog').showModal();
  ($('dialog-controls').querySelector('[data-primary]') ?? $('dialog-save')).focus();
  return standing('dialog');
}

// Closing by any way empties the dialog and puts the value toggles back to
// what is in force, undoing an unconfirmed reveal.
export function closeDialog() {
  if (!shown) return;
  shown = false;
  forget();
  if ($('dialog').open) $('dialog').close();
  $('preview').textContent = '';
  $('dialog-controls').innerHTML = '';
  $('dialog-notice').hidden = true;
  returnFocus(opener);
  opener = null;
  $('reveal').checked = state.reveal;
  const mask = $('mask-setting');
  if (mask && state.mode === 'settings') mask.checked = !state.reveal;
}

export async function runPendingSave() {
  const save = pendingSave;
  if (!save) return;
  const opening = standing('dialog');
  const text = await save();
  if (!text) return;
  // A dialog closed or replaced while the save ran is not this save's to close.
  if (opening.current()) closeDialog();
  setStatus(text === 'Session values revealed' || text === 'Files loaded' ? text : `Output saved to ${text}`);
}

export function wireDialog() {
  $('dialog-close').addEventListener('click', closeDialog);
  $('dialog-cancel').addEventListener('click', closeDialog);
  // Escape is Cancel. Should the browser close the dialog regardless, tidy
  // up after it all the same.
  $('dialog').addEventListener('cancel', (event) => {
    event.preventDefault();
    closeDialog();
  });
  $('dialog').addEventListener('close', () => {
    if (!$('dialog').open) closeDialog();
  });
  $('dialog').addEventListener('keydown', (event) => {
    if (event.key !== 'Enter' || !(event.ctrlKey || event.metaKey)) return;
    event.preventDefault();
    if (!$('dialog-save').disabled) $('dialog-save').click();
  });
}
