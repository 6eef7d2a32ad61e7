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

// The list a backend call returns, applied unless a later call's list has
// been asked for since.
export async function applyFilesFrom(pending) {
  await applyFiles(await answer(ticket('files'), pending));
}

export function onFileListClick(event) {
  const target = event.target.closest('[data-id], [data-remove]');
  if (!target) return;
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
