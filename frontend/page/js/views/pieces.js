// Pieces the views share: the value cell, the pagination bar, the
// diagnostics section, metric cells and status tags, the empty state and the
// fallback paragraph.
import { nativeDialogs } from '../bridge.js';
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

// Where the key stands in its file, shown as ":12" by the style sheet from
// the attribute, so that the cell's text stays the key or the value alone
// (for copying by hand, and for whoever reads it); nothing when unknown.
export function lineMark(entry) {
  const line = Number(entry.line);
  return line > 0 ? `<span class="line" data-line="${line}" title="Line ${line}"></span>` : '';
}

// A button that copies `text` (copy.js); `what` names it for the status line
// and, with the key, for assistive technology. Its icon is the style
// sheet's: a page holds hundreds of these, and no text of its own keeps
// the cell's text the key or the value alone.
export function copyButton(text, what, key) {
  return `<button type="button" class="copy" data-copy="${escapeText(text)}" data-copy-what="${escapeText(what)}" aria-label="Copy ${escapeText(what)} of ${escapeText(key)}" title="Copy ${escapeText(what)}"></button>`;
}

// The value's copy button: only for values the page was sent, never the mask.
export const valueCopy = (entry) => (state.reveal && !entry.empty ? copyButton(entry.value, 'value', entry.key) : '');

// A value cell with the line of its key and, revealed, its copy button.
export const placedValueCell = (entry) => `${valueCell(entry)}${lineMark(entry)}${valueCopy(entry)}`;

// A key path in a code element, with the button that copies it.
export const keyWithCopy = (key) => `<code>${escapeText(key)}</code>${copyButton(key, 'key path', key)}`;

export function paginationBar(total, pages) {
  const atFirst = state.page === 0 ? ' disabled' : '';
  const atLast = state.page + 1 < pages ? '' : ' disabled';
  return `<div class="pagination">
    <span>${grouped(total)} matching entries · Page ${state.page + 1} of ${escapeText(pages)}</span>
    <div class="pagination-buttons" data-pages="${escapeText(pages)}">
      <button type="button" id="first"${atFirst}>« First</button>
      <button type="button" id="previous"${atFirst}>← Previous</button>
      <input id="page-number" type="number" inputmode="numeric" min="1" max="${escapeText(pages)}" value="${state.page + 1}" aria-label="Page number">
      <button type="button" id="next"${atLast}>Next →</button>
      <button type="button" id="last"${atLast}>Last »</button>
    </div>
  </div>`;
}

const pagingControls = ['first', 'previous', 'page-number', 'next', 'last'];

// Paging is navigation: it never waits for a running action. Every control
// stays disabled from the click until the new page is drawn (with controls
// of its own), so a second click cannot turn past the page on its way.
export function wirePagination() {
  const pages = Number(document.querySelector('.pagination-buttons')?.dataset.pages) || 1;
  const goTo = (page) => {
    for (const id of pagingControls) $(id).disabled = true;
    state.page = Math.min(Math.max(0, page), pages - 1);
    requestRender();
  };
  $('first').addEventListener('click', () => goTo(0));
  $('previous').addEventListener('click', () => goTo(state.page - 1));
  $('next').addEventListener('click', () => goTo(state.page + 1));
  $('last').addEventListener('click', () => goTo(pages - 1));
  // A typed page number is taken on Enter or when the field is left.
  $('page-number').addEventListener('change', () => {
    const typed = Math.trunc(Number($('page-number').value));
    if (Number.isFinite(typed) && typed - 1 !== state.page) goTo(typed - 1);
    else $('page-number').value = String(state.page + 1);
  });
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
    <p>${nativeDialogs() ? 'Add files or drop them anywhere in this window.' : 'Add files by typing their full paths.'}<br>Inspect syntax, compare keys and prepare a value-free example.</p>
    <ul class="format-list"><li>.env</li><li>JSON</li><li>YAML</li><li>TOML</li><li>INI</li></ul>
    <p class="muted">Sources are read-only. Values are masked until you explicitly reveal them.</p>
    <button type="button" id="empty-add" class="primary">Choose configuration files</button>
  </section>`;
  $('empty-add').addEventListener('click', () => openLoadDialog(false));
}
