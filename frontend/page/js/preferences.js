// The preferences in force, fetched from the backend: at start, after a save
// or a clear, and after a load while recent paths are remembered, so the
// Settings view shows the recent list the backend holds.
import { call } from './bridge.js';
import { requestRender } from './redraw.js';
import { answer, ticket } from './replies.js';
import { state } from './state.js';
import { applyTheme } from './theme.js';

export async function fetchSettings() {
  state.settings = await answer(ticket('settings'), call('GetSettings'));
  applyTheme();
}

let loading = null;

// Fetches the preferences once at a time; the Settings view, when shown,
// follows them. A failure is the caller's to show.
export function loadSettings() {
  loading ??= fetchSettings()
    .then(() => {
      if (state.mode === 'settings') requestRender();
    })
    .finally(() => {
      loading = null;
    });
  return loading;
}

export const settingsLoading = () => loading !== null;
