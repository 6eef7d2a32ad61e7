// The busy guard: actions that change something run one at a time; one
// started meanwhile is dropped without a message.
import { resumeFocus } from './focus.js';
import { $, failureText } from './format.js';
import { setNotice, setStatus } from './notices.js';
import { superseded } from './replies.js';
import { state } from './state.js';

export function setBusy(on) {
  state.busy = on;
  const none = state.files.length === 0;
  $('add-files').disabled = on;
  $('add-folder').disabled = on;
  $('clear').disabled = on || none;
  $('reload-all').disabled = on || none;
  $('export').disabled = on || none;
  $('content').setAttribute('aria-busy', String(on));
  if (!on) resumeFocus();
}

export function showFailure(error) {
  setNotice(failureText(error));
  setStatus('Action failed');
}

export async function runAction(action) {
  if (state.busy) return;
  setBusy(true);
  setNotice('');
  try {
    await action();
  } catch (error) {
    if (!superseded(error)) showFailure(error);
  } finally {
    setBusy(false);
  }
}
