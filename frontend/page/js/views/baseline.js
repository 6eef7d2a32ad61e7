// The Baseline view: an actual file against its baseline or template, with
// the counters, the key table and the actual file's diagnostics.
import { call } from '../bridge.js';
import { $, escapeText } from '../format.js';
import { requestRender } from '../redraw.js';
import { answer } from '../replies.js';
import { state } from '../state.js';
import {
  diagnosticsSection, keyWithCopy, metricCell, paginationBar, placedValueCell, statusTags, wirePagination,
} from './pieces.js';

function fileChoice(id, label, chosen) {
  const options = state.files
    .filter((f) => f.valid)
    .map((f) => `<option value="${escapeText(f.id)}"${f.id === chosen ? ' selected' : ''}>${escapeText(f.name)} (${escapeText(f.format)})</option>`)
    .join('');
  return `<label class="field-label">${label}<select id="${id}"><option value="">Choose a file…</option>${options}</select></label>`;
}

const baselineTagClass = (word) => ({ present: 'good', extra: 'info' })[word] ?? 'warning';

function baselineCell(cell) {
  return cell.present ? `<td>${placedValueCell(cell.entry)}</td>` : '<td class="muted">Absent</td>';
}

function baselineTable({ files, rows }) {
  const body = rows
    .map((r) => `<tr><th>${keyWithCopy(r.key)}</th>${r.cells.map(baselineCell).join('')}<td>${statusTags(r.status, baselineTagClass)}</td></tr>`)
    .join('');
  const none = rows.length ? '' : '<p class="muted">No matching keys.</p>';
  return `<div class="table-scroll comparison"><table>
    <thead><tr><th>Key path</th><th>Actual: ${escapeText(files[0]?.name)}</th><th>Baseline: ${escapeText(files[1]?.name)}</th><th>Status</th></tr></thead>
    <tbody>${body}</tbody>
  </table>${none}</div>`;
}

function baselineMetrics(counts) {
  const cells = [
    ['Missing baseline', counts.missing],
    ['Present', counts.present],
    ['Extra', counts.extra],
    ['Empty actual', counts.empty],
    ['Unresolved references', counts.unresolved],
    ['Reference cycles', counts.cycles],
  ];
  return `<div class="metrics baseline-metrics">${cells.map(([label, n]) => metricCell(label, escapeText(n))).join('')}</div>`;
}

// The counters, the table and the actual file's diagnostics. The backend
// filters the diagnostics by the view's filter and search; of the entries
// only one is asked for, and none is shown.
async function baselineResults(query, view) {
  const comparison = await answer(view, call('CompareBaseline', [state.actualId, state.baselineId, query]));
  const actual = await answer(view, call('Inspect', [state.actualId, { ...query, page: 0, size: 1 }]));
  return `${baselineMetrics(comparison.baseline.counts)}
    ${baselineTable(comparison)}
    ${paginationBar(comparison.total, comparison.pages)}
    ${diagnosticsSection(actual.diagnostics, actual.diagnosticsTotal)}`;
}

const baselineNote =
  'Baseline keys indicate expected presence, not proven requiredness. Extra keys are informational. ' +
  'Empty template defaults do not make actual values missing. References use definitions in the actual file only.';
const baselineRequest =
  'Choose two different syntax-valid files. ' +
  'Inspect files with validation errors before using them as an actual configuration or baseline.';

function onBaselineChoice() {
  state.actualId = $('actual-file').value;
  state.baselineId = $('baseline-file').value;
  state.page = 0;
  state.reveal = false;
  $('reveal').checked = false;
  requestRender();
}

export async function renderBaseline(query, view) {
  const pair = state.actualId && state.baselineId && state.actualId !== state.baselineId;
  const results = pair ? await baselineResults(query, view) : `<p class="muted">${baselineRequest}</p>`;
  $('content').innerHTML = `
    <section class="baseline-controls">
      ${fileChoice('actual-file', 'Actual configuration', state.actualId)}
      ${fileChoice('baseline-file', 'Baseline / template', state.baselineId)}
    </section>
    <p class="muted">${baselineNote}</p>
    ${results}`;
  $('actual-file').addEventListener('change', onBaselineChoice);
  $('baseline-file').addEventListener('change', onBaselineChoice);
  if (pair) wirePagination();
}
