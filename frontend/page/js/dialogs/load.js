// The load dialog: typed paths, and the native pickers behind Browse.
import { runAction } from '../actions.js';
import { call } from '../bridge.js';
import { $ } from '../format.js';
import { applyFilesFrom } from '../views/files.js';
import { closeDialog, openDialog } from './dialog.js';

const loadPieces = {
  files: {
    title: 'Add configuration files',
    preview: 'One full file path per line. You can also use the native file picker below.',
    label: 'File paths',
    picker: 'AddFiles',
  },
  folder: {
    title: 'Add configuration folder',
    preview: 'Scans supported configuration formats in the selected folder. Nonrecursive by default.',
    label: 'Folder path',
    picker: 'AddFolder',
  },
};

// One path per line, trimmed, with one pair of surrounding quotes taken off.
function typedPaths(text) {
  return text
    .split('\n')
    .map((line) => line.trim().replace(/^"/, '').replace(/"$/, ''))
    .filter((line) => line !== '');
}

export function openLoadDialog(folder) {
  const pieces = folder ? loadPieces.folder : loadPieces.files;
  const controls = `<label class="field-label wide">${pieces.label}
      <textarea id="load-paths" rows="4" spellcheck="false" aria-label="${pieces.label}"></textarea>
    </label>
    <button type="button" id="browse-load">Browse…</button>`;
  const opening = openDialog(pieces.title, pieces.preview, controls, async () => {
    const paths = typedPaths($('load-paths').value);
    if (paths.length === 0) throw new Error('Enter a full file or folder path.');
    await applyFilesFrom(call('LoadPaths', [paths]));
    return 'Files loaded';
  });
  $('dialog-save').textContent = 'Load configurations';
  // The picker loads what it was given whatever became of this dialog, so
  // the list is adopted; only closing is this dialog's, and only while it
  // is still the one open.
  $('browse-load').addEventListener('click', () =>
    runAction(async () => {
      await applyFilesFrom(call(pieces.picker));
      if (opening.current()) closeDialog();
    }),
  );
}
