// The Compare view: the key matrix of every loaded file, keys or files as
// rows.
import { call } from '../bridge.js';
import { $, escapeText } from '../format.js';
import { requestRender } from '../redraw.js';
import { answer } from '../replies.js';
import { state } from '../state.js';
import { paginationBar, statusTags, valueCell, wirePagination } from './pieces.js';

function compareCell(cell) {
  if (cell.invalid) return '<td class="invalid-cell">Invalid file</td>';
  if (cell.present) return `<td>${valueCell(cell.entry)}</td>`;
  return '<td class="missing-cell">Missing</td>';
}

// Files as rows show no status column, so an invalid file's cells take the
// missing style there.
function transposedCell(cell) {
  if (cell.present) return `<td>${valueCell(cell.entry)}</td>`;
  return `<td class="missing-cell">${cell.invalid ? 'Invalid file' : 'Missing'}</td>`;
}

const compareTagClass = (word) => (word === 'same' ? 'good' : 'warning');

function keysAsRows({ files, rows }) {
  const heads = files
    .map((f) => `<th title="${escapeText(f.path)}">${escapeText(f.name)}<small>${escapeText(f.format)}${f.valid ? '' : ' · INVALID'}</small></th>`)
    .join('');
  const body = rows
    .map((r) => `<tr><th><code>${escapeText(r.key)}</code></th>${r.cells.map(compareCell).join('')}<td>${statusTags(r.status, compareTagClass)}</td></tr>`)
    .join('');
  return `<table><thead><tr><th>Key path</th>${heads}<th>Status</th></tr></thead><tbody>${body}</tbody></table>`;
}

function filesAsRows({ files, rows }) {
  const heads = rows
    .map((r) => `<th><code>${escapeText(r.key)}</code><small>${escapeText(r.status.join(' · '))}</small></th>`)
    .join('');
  const body = files
    .map((f, i) => `<tr><th>${escapeText(f.name)}</th>${rows.map((r) => transposedCell(r.cells[i])).join('')}</tr>`)
    .join('');
  return `<table><thead><tr><th>File / environment</th>${heads}</tr></thead><tbody>${body}</tbody></table>`;
}

export async function renderCompare(query, view) {
  const comparison = await answer(view, call('Compare', [query]));
  const intro = state.files.length < 2
    ? 'Add a second file to compare environments.'
    : 'Missing means a key exists in another valid file. Invalid files are not treated as empty configurations.';
  const none = comparison.rows.length ? '' : '<p class="muted">No matching keys. Inspect invalid files for syntax errors.</p>';
  $('content').innerHTML = `
    <div class="compare-intro">
      <p>${intro}</p>
      <button type="button" id="transpose">${state.transposed ? 'Keys as rows' : 'Files as rows'}</button>
    </div>
    <div class="table-scroll comparison">${state.transposed ? filesAsRows(comparison) : keysAsRows(comparison)}${none}</div>
    ${paginationBar(comparison.total, comparison.pages)}`;
  $('transpose').addEventListener('click', () => {
    state.transposed = !state.transposed;
    requestRender();
  });
  wirePagination();
}
