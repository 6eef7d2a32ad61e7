// The Compare view: the key matrix of the chosen files, keys or files as
// rows, with the files to compare switched on and off above it, value
// groups on the cells, and the selected row that next and previous
// difference move.
import { call } from '../bridge.js';
import { $, checked, escapeText } from '../format.js';
import { requestRender } from '../redraw.js';
import { answer } from '../replies.js';
import { state } from '../state.js';
import { keyWithCopy, lineMark, paginationBar, statusTags, valueCell, valueCopy, wirePagination } from './pieces.js';

export const compareSize = 40;

// The chosen files' IDs, or nothing while every file is on (the backend
// then compares them all).
export function chosenIds() {
  if (state.leftOut.length === 0) return undefined;
  return state.files.filter((f) => !state.leftOut.includes(f.id)).map((f) => f.id);
}

// The arguments of a Compare call for this query: the list only when some
// file is left out.
export const compareArgs = (query) => {
  const chosen = chosenIds();
  return chosen ? [query, chosen] : [query];
};

// A, B, ... Z, then AA, AB, ... as spreadsheet columns go.
export function groupLetter(group) {
  let letters = '';
  for (let n = group; n > 0; n = Math.floor((n - 1) / 26)) letters = String.fromCharCode(65 + ((n - 1) % 26)) + letters;
  return letters;
}

// The badge says only which files agree: cells with the same letter hold
// equal values. Cells whose value differs from the row's first present one
// are marked.
function grouping(cell) {
  if (!cell.present || !(cell.group > 0)) return { cls: '', badge: '' };
  const letter = groupLetter(cell.group);
  const badge = `<span class="group group-${(cell.group - 1) % 6}" title="Value group ${letter}">${letter}</span>`;
  return { cls: cell.group > 1 ? ' class="differs"' : '', badge };
}

const presentCell = (cell) => {
  const { cls, badge } = grouping(cell);
  return `<td${cls}>${badge}${valueCell(cell.entry)}${lineMark(cell.entry)}${valueCopy(cell.entry)}</td>`;
};

function compareCell(cell) {
  if (cell.invalid) return '<td class="invalid-cell">Invalid file</td>';
  if (cell.present) return presentCell(cell);
  return '<td class="missing-cell">Missing</td>';
}

// Files as rows show no status column, so an invalid file's cells take the
// missing style there.
function transposedCell(cell) {
  if (cell.present) return presentCell(cell);
  return `<td class="missing-cell">${cell.invalid ? 'Invalid file' : 'Missing'}</td>`;
}

const compareTagClass = (word) => (word === 'same' ? 'good' : 'warning');

function rowAttributes(r, i) {
  const position = state.page * compareSize + i;
  const selected = position === state.compareRow ? ' class="selected"' : '';
  return `data-row="${position}" tabindex="-1"${selected}`;
}

function keysAsRows({ files, rows }) {
  const heads = files
    .map((f) => `<th title="${escapeText(f.path)}">${escapeText(f.name)}<small>${escapeText(f.format)}${f.valid ? '' : ' · INVALID'}</small></th>`)
    .join('');
  const body = rows
    .map((r, i) => `<tr ${rowAttributes(r, i)}><th>${keyWithCopy(r.key)}</th>${r.cells.map(compareCell).join('')}<td>${statusTags(r.status, compareTagClass)}</td></tr>`)
    .join('');
  return `<table><thead><tr><th>Key path</th>${heads}<th>Status</th></tr></thead><tbody>${body}</tbody></table>`;
}

function filesAsRows({ files, rows }) {
  const heads = rows
    .map((r) => `<th>${keyWithCopy(r.key)}<small>${escapeText(r.status.join(' · '))}</small></th>`)
    .join('');
  const body = files
    .map((f, i) => `<tr><th>${escapeText(f.name)}</th>${rows.map((r) => transposedCell(r.cells[i])).join('')}</tr>`)
    .join('');
  return `<table><thead><tr><th>File / environment</th>${heads}</tr></thead><tbody>${body}</tbody></table>`;
}

// The loaded files as switches; "Leave out invalid files" while an invalid
// one is on.
const invalidOn = () => state.files.some((f) => !f.valid && !state.leftOut.includes(f.id));

function fileSwitches() {
  const switches = state.files
    .map((f) => `<label class="file-switch${f.valid ? '' : ' invalid'}"><input type="checkbox" id="choose-${escapeText(f.id)}" data-choose="${escapeText(f.id)}"${checked(!state.leftOut.includes(f.id))}> ${escapeText(f.name)}</label>`)
    .join('');
  const leaveOut = invalidOn() ? '<button type="button" id="leave-out-invalid">Leave out invalid files</button>' : '';
  return `<fieldset class="compare-files"><legend>Files compared</legend>${switches}${leaveOut}</fieldset>`;
}

// What the switches are drawn from, but for which are on: while it stays
// the same, a new render keeps them in place (with the focus on the one
// just switched) and only sets which are checked.
let drawnSwitches = '';
const switchesKey = () => JSON.stringify([state.files.map((f) => [f.id, f.name, f.valid]), invalidOn()]);

// Puts `rest` after the switches, drawing these anew only when they changed.
function drawBelowSwitches(rest) {
  const content = $('content');
  const kept = content.querySelector(':scope > .compare-files');
  const key = switchesKey();
  if (kept && key === drawnSwitches) {
    for (const child of [...content.children]) if (child !== kept) child.remove();
    for (const box of kept.querySelectorAll('[data-choose]')) box.checked = !state.leftOut.includes(box.dataset.choose);
    kept.insertAdjacentHTML('afterend', rest);
    return;
  }
  content.innerHTML = fileSwitches() + rest;
  drawnSwitches = key;
  wireSwitches();
}

// A new choice of files starts the matrix over on its first page.
function choose(leftOut) {
  state.leftOut = leftOut;
  state.page = 0;
  state.compareRow = -1;
  requestRender();
}

function wireSwitches() {
  for (const box of document.querySelectorAll('[data-choose]')) {
    box.addEventListener('change', () => {
      const id = box.dataset.choose;
      choose(box.checked ? state.leftOut.filter((x) => x !== id) : [...state.leftOut, id]);
    });
  }
  $('leave-out-invalid')?.addEventListener('click', () => {
    const invalid = state.files.filter((f) => !f.valid).map((f) => f.id);
    choose([...new Set([...state.leftOut, ...invalid])]);
  });
}

// A click on a row selects it, so that the next difference is looked for
// from there.
function wireRows() {
  for (const row of document.querySelectorAll('.comparison tbody tr[data-row]')) {
    row.addEventListener('click', (event) => {
      if (event.target.closest('button')) return;
      showSelectedRow(Number(row.dataset.row), false);
    });
  }
}

// Marks the selected row, and with `focus` scrolls it into view and focuses
// it.
export function showSelectedRow(position, focus = true) {
  state.compareRow = position;
  for (const row of document.querySelectorAll('.comparison tbody tr[data-row]')) {
    const on = Number(row.dataset.row) === position;
    row.classList.toggle('selected', on);
    if (on && focus) {
      row.scrollIntoView({ block: 'nearest' });
      row.focus({ preventScroll: true });
    }
  }
}

export async function renderCompare(query, view) {
  const comparison = await answer(view, call('Compare', compareArgs(query)));
  const intro = state.files.length < 2
    ? 'Add a second file to compare environments.'
    : 'Missing means a key exists in another valid file. Invalid files are not treated as empty configurations.';
  const none = comparison.rows.length ? '' : '<p class="muted">No matching keys. Inspect invalid files for syntax errors.</p>';
  drawBelowSwitches(`
    <div class="compare-intro">
      <p>${intro}</p>
      <div class="compare-actions">
        <button type="button" id="previous-difference" title="Previous difference (Shift+F7, Alt+↑)">↑ Previous difference</button>
        <button type="button" id="next-difference" title="Next difference (F7, Alt+↓)">↓ Next difference</button>
        <button type="button" id="transpose">${state.transposed ? 'Keys as rows' : 'Files as rows'}</button>
      </div>
    </div>
    <div class="table-scroll comparison">${state.transposed ? filesAsRows(comparison) : keysAsRows(comparison)}${none}</div>
    ${paginationBar(comparison.total, comparison.pages)}`);
  $('transpose').addEventListener('click', () => {
    state.transposed = !state.transposed;
    requestRender();
  });
  wireRows();
  wirePagination();
}
