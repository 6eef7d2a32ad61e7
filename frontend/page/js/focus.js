// Where keyboard focus goes back to when a dialog closes: the control that
// had it before the dialog opened. A control disabled meanwhile (the busy
// guard disables the header buttons while an action runs) gets it back once
// it is enabled again; one that is gone leaves it to the selected file.
import { $ } from './format.js';

let lastOutside = null;
let waiting = null;

// Tracks the last focused control outside the dialog, since the busy guard
// may disable it, which takes focus away, before the dialog opens.
export function trackFocus() {
  document.addEventListener('focusin', (event) => {
    if (!$('dialog').contains(event.target)) lastOutside = event.target;
  });
}

export const focusBeforeDialog = () => lastOutside;

function fallback() {
  return $('file-list').querySelector('[tabindex="0"]') ?? $('add-files');
}

export function returnFocus(element) {
  const target = element?.isConnected ? element : fallback();
  if (target?.disabled) {
    waiting = target;
    return;
  }
  waiting = null;
  target?.focus();
}

// Called when the busy guard lets go.
export function resumeFocus() {
  if (!waiting || waiting.disabled) return;
  const target = waiting;
  waiting = null;
  if (document.activeElement === document.body || document.activeElement === null) target.focus();
}
