// The destination row and the reviewed checkbox that every save dialog
// shows, and, where the shell has native pickers, the Browse button that
// asks the backend for a new file.
import { runAction } from '../actions.js';
import { call, nativeDialogs } from '../bridge.js';
import { $ } from '../format.js';
import { answer } from '../replies.js';

export function destinationControls() {
  const placeholder = nativeDialogs() ? 'Choose a new file or paste its full path' : 'Type the full path of a new file';
  return `<label class="field-label wide">New file destination
      <span class="destination-row">
        <input id="destination" type="text" aria-label="New file destination" placeholder="${placeholder}" spellcheck="false" data-primary>
        ${nativeDialogs() ? '<button type="button" id="browse-destination">Browse…</button>' : ''}
      </span>
    </label>
    <label class="toggle"><input id="reviewed" type="checkbox"> I reviewed this preview and confirm saving to the selected new file.</label>`;
}

// `format()` names the format to ask for when Browse is clicked; `guard()`
// gives the ticket the chosen path must still hold when it comes back (the
// dialog that asked, still open, in the format it asked for).
export function wireBrowseDestination(format, guard) {
  $('browse-destination')?.addEventListener('click', () =>
    runAction(async () => {
      const held = guard();
      const chosen = await answer(held, call('ChooseDestination', [format()]));
      if (chosen) $('destination').value = chosen;
    }),
  );
}
