// The reveal question: real values are shown for this page only, after one
// confirmation; hiding never asks.
import { $ } from '../format.js';
import { requestRender } from '../redraw.js';
import { state } from '../state.js';
import { openDialog } from './dialog.js';

const revealWarning =
  'Real values may include credentials. They will be shown only in this session. ' +
  'Hide them before taking screenshots or sharing your screen.';

export function setReveal(on) {
  if (on && !state.reveal) {
    openDialog('Reveal configuration values?', revealWarning, '', async () => {
      state.reveal = true;
      $('reveal').checked = true;
      await requestRender();
      return 'Session values revealed';
    });
    $('dialog-save').textContent = 'Reveal values';
    $('reveal').checked = false;
    return;
  }
  state.reveal = on;
  $('reveal').checked = on;
  requestRender();
}
