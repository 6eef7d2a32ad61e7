// The file list: the chips of the loaded files, the counts line, and
// adopting a new list after every load, removal and clear. The list is one
// Tab stop; arrow keys move between its buttons.
import { runAction, setBusy } from '../actions.js';
import { call } from '../bridge.js';
import { $, escapeText, grouped } from '../format.js';
import { setStatus } from '../notices.js';
import { requestRender } from '../redraw.js';
import { answer, ticket } from '../replies.js';
import { holdTabStop, rove } from '../roving.js';
import { firstId, state } from '../state.js';
import { fileState } from './failures.js';
import { folderHints } from './folders.js';

function sum(key) {
  return state.files.reduce((total, file) => total + (Number(file[key]) || 0), 0);
}

function fileChip(file, folder) {
  const selected = file.id === state.selectedId ? ' selected' : '';
  const badge = file.format ? file.format.toUpperCase() : '?';
  const hint = folder ? `<span class="file-folder">${escapeText(folder)}</span>` : '';
  return `<div class="file-chip${selected}" role="listitem">
    <button type="button" class="file-select" data-id="${escapeText(file.id)}" title="${escapeText(file.path)}" tabindex="-1">
      <span class="file-type${file.valid ? '' : ' invalid'}">${escapeText(badge)}</span>
      <span class="file-text"><span class="file-name">${hint}<strong>${escapeText(file.name)}</strong></span><small>${grouped(file.keys)} entries · ${fileState(file)}</small></span>
    </button>
    <button type="button" class="file-reload" data-reload="${escapeText(file.id)}" aria-label="Reload ${escapeText(file.name)}" title="Read the file again" tabindex="-1">↻</button>
    <button type="button" class="file-remove" data-remove="${escapeText(file.id)}" aria-label="Remove ${escapeText(file.name)} from workspace" tabindex="-1">×</button>
  </div>`;
}

const stripButtons = () => [...$('file-list').querySelectorAll('button')];
const selectedChip = () => $('file-list').querySelector('.file-chip.selected .file-select');

// Redrawing the list keeps the keyboard in it: focus that was on a button of
// the list goes to the selected file's.
export function renderFileList() {
  const list = $('file-list');
  const hadFocus = list.contains(document.activeElement);
  $('counts').textContent = `${state.files.length} files · ${sum('errors')} errors · ${sum('warnings')} warnings`;
  const hints = folderHints(state.files);
  list.innerHTML = state.files.map((f) => fileChip(f, hints.get(f.id))).join('');
  const stop = selectedChip() ?? list.querySelector('.file-select');
  holdTabStop(stripButtons(), stop);
  if (hadFocus) stop?.focus();
  setBusy(state.busy);
}

export function onFileListKey(event) {
  rove(event, stripButtons(), { forward: ['ArrowRight', 'ArrowDown'], back: ['ArrowLeft', 'ArrowUp'] });
}

// The selected file's chip scrolled into the strip's view.
function showSelected() {
  selectedChip()?.closest('.file-chip').scrollIntoView({ block: 'nearest', inline: 'nearest' });
}

// Whoever shows something made from the loaded files (the export dialog's
// preview) is told when the list changes.
const followers = new Set();
export function followFiles(handler) {
  followers.add(handler);
  return () => followers.delete(handler);
}

// Adopts a new list of loaded files: selections that no longer name a
// suitable file are chosen again, and values are hidden again.
export async function applyFiles(list) {
  const known = new Set(state.files.map((f) => f.id));
  state.files = list;
  state.reveal = false;
  $('reveal').checked = false;
  // A load selects the first file it added.
  const added = list.find((f) => !known.has(f.id));
  if (added) state.selectedId = added.id;
  chooseFiles(list);
  state.leftOut = state.leftOut.filter((id) => list.some((f) => f.id === id));
  state.compareRow = -1;
  state.page = 0;
  renderFileList();
  showSelected();
  await requestRender();
  setStatus('Ready');
  for (const handler of [...followers]) handler();
}

// The selected file and the Baseline pair, chosen again where they no longer
// name a suitable file.
export function chooseFiles(list) {
  if (!list.some((f) => f.id === state.selectedId)) state.selectedId = firstId(list);
  const valid = list.filter((f) => f.valid);
  if (!valid.some((f) => f.id === state.actualId)) {
    state.actualId = firstId(valid.filter((f) => f.name === '.env')) || firstId(valid);
  }
  if (!valid.some((f) => f.id === state.baselineId) || state.baselineId === state.actualId) {
    const others = valid.filter((f) => f.id !== state.actualId);
    state.baselineId = firstId(others.filter((f) => f.name === '.env.example')) || firstId(others);
  }
}

// A list in which the same files stand in the same places, read again:
// selections, page and revealed values stay.
async function adoptReadAgain(pending) {
  state.files = await answer(ticket('files'), pending);
  renderFileList();
  await requestRender();
}

export function reloadFile(id) {
  return runAction(async () => {
    await adoptReadAgain(call('Reload', [id]));
    setStatus('Read again');
  });
}

export function reloadAll() {
  return runAction(async () => {
    await adoptReadAgain(call('ReloadAll'));
    setStatus('Read again');
  });
}

// The backend read a watched file again after it changed on disk; the view
// follows without waiting for any running action.
export function followFileChange() {
  adoptReadAgain(call('Files')).catch(() => {});
}

// The list a backend call returns, applied unless a later call's list has
// been asked for since.
export async function applyFilesFrom(pending) {
  await applyFiles(await answer(ticket('files'), pending));
}

export function onFileListClick(event) {
  const target = event.target.closest('[data-id], [data-remove], [data-reload]');
  if (!target) return;
  if (target.dataset.reload !== undefined) {
    reloadFile(target.dataset.reload);
    return;
  }
  if (target.dataset.remove !== undefined) {
    const id = target.dataset.remove;
    runAction(async () => {
      await call('Remove', [id]);
      await applyFilesFrom(call('Files'));
    });
    return;
  }
  state.selectedId = target.dataset.id;
  state.page = 0;
  renderFileList();
  requestRender();
}
