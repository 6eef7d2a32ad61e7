// Loading files: the list a load returns is adopted, and the recent paths
// it added are fetched when they are remembered.
import { failureText } from './format.js';
import { setNotice } from './notices.js';
import { loadSettings } from './preferences.js';
import { superseded } from './replies.js';
import { state } from './state.js';
import { applyFilesFrom } from './views/files.js';

export async function loadFrom(pending) {
  await applyFilesFrom(pending);
  if (state.settings?.rememberRecent) loadSettings().catch((error) => superseded(error) || setNotice(failureText(error)));
}
