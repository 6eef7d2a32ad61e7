// The file list: the chips of the loaded files, the counts line, and
// adopting a new list after every load, removal and clear.
import { runAction, setBusy } from '../actions.js';
import { call } from '../bridge.js';
import { $, escapeText, grouped } from '../format.js';
import { setStatus } from '../notices.js';
import { requestRender } from '../redraw.js';
import { answer, ticket } from '../replies.js';
import { firstId, state } from '../state.js';

function sum(key) {
  return state.files.reduce((total, file) => total + (Number(file[key]) || 0), 0);
}

function fileChip(file) {
  const selected = file.id === state.selectedId ? ' selected' : '';
  const badge = file.format ? file.format.toUpperCase() : '?';
  return `<div class="file-chip${selected}" role="listitem">
    <button type="button" class="file-select" data-id="${escapeText(file.id)}" title="${escapeText(file.path)}">
      <span class="file-type${file.valid ? '' : ' invalid'}">${escapeText(badge)}</span>
      <span class="file-text"><strong>${escapeText(file.name)}</strong><small>${grouped(file.keys)} entries · ${file.valid ? 'Valid syntax' : 'Syntax error'}</small></span>
    </button>
    <button type="button" class="file-reload" data-reload="${escapeText(file.id)}" aria-label="Reload ${escapeText(file.name)}" title="Read the file again">↻</button>
    <button type="button" class="file-remove" data-remove="${escapeText(file.id)}" aria-label="Remove ${escapeText(file.name)} from workspace">×</button>
  </div>`;
}

export function renderFileList() {
  $('counts').textContent = `${state.files.length} files · ${sum('errors')} errors · ${sum('warnings')} warnings`;
  $('file-list').innerHTML = state.files.map(fileChip).join('');
  setBusy(state.busy);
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
  state.files = list;
  state.reveal = false;
  $('reveal').checked = false;
  if (!list.some((f) => f.id === state.selectedId)) state.selectedId = firstId(list);
  state.leftOut = state.leftOut.filter((id) => list.some((f) => f.id === id));
  state.compareRow = -1;

  const valid = list.filter((f) => f.valid);
  if (!valid.some((f) => f.id === state.actualId)) {
    state.actualId = firstId(valid.filter((f) => f.name === '.env')) || firstId(valid);
  }
  if (!valid.some((f) => f.id === state.baselineId) || state.baselineId === state.actualId) {
    const others = valid.filter((f) => f.id !== state.actualId);
    state.baselineId = firstId(others.filter((f) => f.name === '.env.example')) || firstId(others);
  }

  state.page = 0;
  renderFileList();
  await requestRender();
  setStatus('Ready');
  for (const handler of [...followers]) handler();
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
