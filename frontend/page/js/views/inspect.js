// The Inspect view: one file's figures, one page of its keys, and its
// diagnostics.
import { call } from '../bridge.js';
import { $, escapeText, grouped } from '../format.js';
import { answer } from '../replies.js';
import { state } from '../state.js';
import { failureLabel } from './failures.js';
import {
  diagnosticsSection, keyWithCopy, lineMark, metricCell, paginationBar, valueCell, valueCopy, wirePagination,
} from './pieces.js';

// Where the key is defined, as the key cell's tooltip; nothing when unknown.
function lineTitle(entry) {
  const line = Number(entry.line);
  return line > 0 ? ` title="line ${line}"` : '';
}

function keyTable(entries) {
  const rows = entries.length
    ? entries
        .map((e) => `<tr><td${lineTitle(e)}>${keyWithCopy(e.key)}${lineMark(e)}</td><td><span class="tag">${escapeText(e.type)}</span></td><td>${valueCell(e)}${valueCopy(e)}</td></tr>`)
        .join('')
    : '<tr><td colspan="3" class="muted">No matching entries. Review diagnostics below.</td></tr>';
  return `<div class="table-scroll"><table>
    <thead><tr><th>Key path</th><th>Type</th><th>Value</th></tr></thead>
    <tbody>${rows}</tbody>
  </table></div>`;
}

// A file read as a configuration has valid or invalid syntax; one that could
// not be read as one at all says why.
function readingCell(summary) {
  if (summary.valid) return metricCell('Syntax', 'Valid', 'good');
  if (!summary.failure || summary.failure === 'syntax') return metricCell('Syntax', 'Invalid', 'error-text');
  return metricCell('Failure', failureLabel(summary.failure), 'error-text');
}

export async function renderInspect(query, view) {
  const result = await answer(view, call('Inspect', [state.selectedId, query]));
  const { summary } = result;
  $('content').innerHTML = `
    <div class="metrics">
      ${readingCell(summary)}
      ${metricCell('Normalized entries', grouped(summary.keys))}
      ${metricCell('Empty values', escapeText(summary.empty))}
      ${metricCell('Possible secrets', escapeText(summary.secrets))}
    </div>
    <section>
      <div class="section-label"><h2>Key tree</h2><span>Containers and indexed arrays are explicit</span></div>
      ${keyTable(result.entries)}
      ${paginationBar(result.total, result.pages)}
    </section>
    ${diagnosticsSection(result.diagnostics, result.diagnosticsTotal)}`;
  wirePagination();
}
