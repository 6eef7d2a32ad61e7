// The page's start: the layout, the page-wide handlers, the subscriptions,
// then the preferences and the loaded files fetched from the backend.
import { runAction } from './actions.js';
import { call, listen, onDrop, onDropRefused, onEvent } from './bridge.js';
import { wireDifferenceButtons } from './compare_steps.js';
import { wireCopyButtons } from './copy.js';
import { runPendingSave, wireDialog } from './dialogs/dialog.js';
import { openExportDialog } from './dialogs/export.js';
import { openLoadDialog } from './dialogs/load.js';
import { setReveal } from './dialogs/reveal.js';
import { trackFocus } from './focus.js';
import { $, failureText } from './format.js';
import { layout } from './layout.js';
import { loadFrom } from './loading.js';
import { setNotice, setStatus } from './notices.js';
import { loadSettings } from './preferences.js';
import { onContentKey, render } from './render.js';
import { answer, superseded, ticket } from './replies.js';
import { wireShortcuts } from './shortcuts.js';
import { state } from './state.js';
import {
  applyFilesFrom, chooseFiles, followFileChange, onFileListClick, onFileListKey, reloadAll, renderFileList,
} from './views/files.js';

const dropRefused = 'Dropped files cannot be loaded in browser mode. Add them by typing their full paths.';

const searchDelay = 180;
let searchTimer = 0;

function onNavigate(event) {
  const button = event.target.closest('[data-mode]');
  if (!button) return;
  state.mode = button.dataset.mode;
  state.page = 0;
  state.compareRow = -1;
  state.filter = 'all';
  $('filter').value = 'all';
  render();
}

function onSearchInput() {
  clearTimeout(searchTimer);
  searchTimer = setTimeout(() => {
    state.search = $('search').value;
    state.page = 0;
    state.compareRow = -1;
    render();
  }, searchDelay);
}

function attachHandlers() {
  document.querySelector('nav').addEventListener('click', onNavigate);
  $('add-files').addEventListener('click', () => openLoadDialog(false));
  $('add-folder').addEventListener('click', () => openLoadDialog(true));
  $('export').addEventListener('click', openExportDialog);
  $('clear').addEventListener('click', () =>
    runAction(async () => {
      await call('Clear');
      await applyFilesFrom(Promise.resolve([]));
    }),
  );
  $('file-list').addEventListener('click', onFileListClick);
  $('file-list').addEventListener('keydown', onFileListKey);
  $('content').addEventListener('keydown', onContentKey);
  $('search').addEventListener('input', onSearchInput);
  $('filter').addEventListener('change', () => {
    state.filter = $('filter').value;
    state.page = 0;
    state.compareRow = -1;
    render();
  });
  $('reveal').addEventListener('change', () => setReveal($('reveal').checked));
  $('dialog-save').addEventListener('click', () => runAction(runPendingSave));
  $('reload-all').addEventListener('click', reloadAll);
  wireCopyButtons();
  wireDifferenceButtons();
  wireShortcuts();
  wireDialog();
}

function subscribe() {
  onEvent('progress', setStatus);
  onEvent('notice', setNotice);
  onEvent('files', followFileChange);
  onDrop((paths) => runAction(() => loadFrom(call('LoadPaths', [paths]))));
  onDropRefused(() => setNotice(dropRefused));
  listen();
}

// The preferences and the files are fetched side by side: the view does not
// wait for the preferences, and the Settings view waits for them itself.
async function start() {
  $('app').innerHTML = layout();
  trackFocus();
  attachHandlers();
  subscribe();
  loadSettings().catch((error) => superseded(error) || setNotice(failureText(error)));
  try {
    state.files = await answer(ticket('files'), call('Files'));
    chooseFiles(state.files);
    renderFileList();
    await render();
  } catch (error) {
    if (!superseded(error)) setNotice(failureText(error));
  }
}

start();
