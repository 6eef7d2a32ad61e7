// The load dialog: typed paths, and the native pickers behind Browse where
// the shell has them (a browser has none).
import { runAction } from '../actions.js';
import { call, nativeDialogs } from '../bridge.js';
import { $ } from '../format.js';
import { loadFrom } from '../loading.js';
import { closeDialog, openDialog } from './dialog.js';

const loadPieces = {
  files: {
    title: 'Add configuration files',
    preview: () =>
      nativeDialogs()
        ? 'One full file path per line. You can also use the native file picker above.'
        : 'One full file path per line. A path starting with ~/ is in your home folder.',
    label: 'File paths',
    picker: 'AddFiles',
  },
  folder: {
    title: 'Add configuration folder',
    preview: () => 'Scans supported configuration formats in the selected folder. Nonrecursive by default.',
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
      <textarea id="load-paths" rows="4" spellcheck="false" aria-label="${pieces.label}" data-primary></textarea>
    </label>
    ${nativeDialogs() ? '<button type="button" id="browse-load">Browse…</button>' : ''}`;
  const opening = openDialog(pieces.title, pieces.preview(), controls, async () => {
    const paths = typedPaths($('load-paths').value);
    if (paths.length === 0) throw new Error('Enter a full file or folder path.');
    await loadFrom(call('LoadPaths', [paths]));
    return 'Files loaded';
  });
  $('dialog-save').textContent = 'Load configurations';
  // The picker loads what it was given whatever became of this dialog, so
  // the list is adopted; only closing is this dialog's, and only while it
  // is still the one open.
  $('browse-load')?.addEventListener('click', () =>
    runAction(async () => {
      await loadFrom(call(pieces.picker));
      if (opening.current()) closeDialog();
    }),
  );
}
