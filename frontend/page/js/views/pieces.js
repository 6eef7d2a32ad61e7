// Pieces the views share: the value cell, the pagination bar, the
// diagnostics section, metric cells and status tags, the empty state and the
// fallback paragraph.
import { openLoadDialog } from '../dialogs/load.js';
import { $, escapeText, grouped } from '../format.js';
import { brandMark } from '../layout.js';
import { requestRender } from '../redraw.js';
import { state } from '../state.js';

export function valueCell(entry) {
  const text = entry.empty ? '(empty)' : escapeText(entry.value);
  const value = `<span class="value${entry.secret ? ' sensitive' : ''}">${text}</span>`;
  return entry.secret ? `${value}<span class="tag warning">Possible secret</span>` : value;
}

export function paginationBar(total, pages) {
  const first = state.page === 0 ? ' disabled' : '';
  const last = state.page + 1 < pages ? '' : ' disabled';
  return `<div class="pagination">
    <span>${grouped(total)} matching entries · Page ${state.page + 1} of ${escapeText(pages)}</span>
    <div class="pagination-buttons">
      <button type="button" id="previous"${first}>← Previous</button>
      <button type="button" id="next"${last}>Next →</button>
    </div>
  </div>`;
}

// Paging is navigation: it never waits for a running action. Both buttons
// stay disabled from the click until the new page is drawn (with buttons of
// its own), so a second click cannot turn past the page on its way.
export function wirePagination() {
  const turn = (step) => () => {
    $('previous').disabled = true;
    $('next').disabled = true;
    state.page = Math.max(0, state.page + step);
    requestRender();
  };
  $('previous').addEventListener('click', turn(-1));
  $('next').addEventListener('click', turn(1));
}

function diagnosticItem(d) {
  const line = Number(d.line) ? ` <span class="muted">Line ${escapeText(d.line)}</span>` : '';
  const code = d.key ? `<code>${escapeText(d.key)}</code>` : '';
  return `<li>
    <span class="tag ${escapeText(d.severity)}">${escapeText(d.severity)}</span>
    <div class="finding">
      <strong>${d.code === 'summary' ? '' : escapeText(d.key)}</strong>
      <p>${escapeText(d.message)}${line}</p>
      ${code}
    </div>
  </li>`;
}

// The backend sends the first 200 diagnostics that pass the view's filter
// and search, and how many passed.
export function diagnosticsSection(listed, total) {
  let body = '<p class="muted">No matching diagnostics.</p>';
  if (total > 0) {
    body = `<ul>${listed.map(diagnosticItem).join('')}</ul>`;
    if (total > listed.length) {
      body += '<p class="muted">Showing the first 200 findings. Search by key to narrow the list; exported reports contain all findings.</p>';
    }
  }
  return `<section class="diagnostics">
    <div class="section-label"><h2>Diagnostics</h2><span>${grouped(total)} findings</span></div>
    ${body}
  </section>`;
}

export function metricCell(label, figure, figureClass = '') {
  const cls = figureClass ? ` class="${figureClass}"` : '';
  return `<div class="metric"><span>${label}</span><strong${cls}>${figure}</strong></div>`;
}

export function statusTags(words, tagClass) {
  return words.map((word) => `<span class="tag ${tagClass(word)}">${escapeText(word)}</span>`).join('');
}

export function showFallback() {
  $('content').innerHTML = '<p>Unable to display this view. Choose a loaded file or try again.</p>';
}

export function showEmptyState() {
  $('content').innerHTML = `<section class="empty-state">
    ${brandMark()}
    <h2>A clear view of your configuration</h2>
    <p>Add files or drop them anywhere in this window.<br>Inspect syntax, compare keys and prepare a value-free example.</p>
    <ul class="format-list"><li>.env</li><li>JSON</li><li>YAML</li><li>TOML</li><li>INI</li></ul>
    <p class="muted">Sources are read-only. Values are masked until you explicitly reveal them.</p>
    <button type="button" id="empty-add" class="primary">Choose configuration files</button>
  </section>`;
  $('empty-add').addEventListener('click', () => openLoadDialog(false));
}
