// The example dialog: the preview of a .env.example and its save to a new
// file.
import { call } from '../bridge.js';
import { $ } from '../format.js';
import { answer, standing } from '../replies.js';
import { state } from '../state.js';
import { destinationControls, wireBrowseDestination } from './destination.js';
import { openDialog } from './dialog.js';

// The save keeps the source and the option the preview was made with. A
// preview that comes after another dialog was opened or closed is dropped.
export async function previewExample(id) {
  const asked = standing('dialog');
  const keepSafe = state.keepSafe;
  const text = await answer(asked, call('PreviewExample', [id, keepSafe]));
  const shown = openDialog('Example configuration', text, destinationControls(), () =>
    call('SaveExampleTo', [id, keepSafe, $('destination').value, $('reviewed').checked]),
  );
  wireBrowseDestination(() => 'env', () => shown);
}
