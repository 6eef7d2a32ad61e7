// Varnel's page. Everything it shows comes from the backend's bound
// operations; the page itself keeps only the client state below. Every text
// from the backend or the user that goes into markup passes escapeText.

// ---------------------------------------------------------------------------
// Channel: the one place that knows which shell the page runs in. The desktop
// window offers script message handlers; varnel-web offers HTTP calls and an
// event stream. Both give call(op, args) → promise of the result (rejected
// with the backend's error text as a plain string), on(event, handler),
// onDrop(handler) for dropped full paths, and listen() once subscribed.

function listenerTable() {
  const table = new Map();
  return {
    add(name, handler) {
      if (!table.has(name)) table.set(name, []);
      table.get(name).push(handler);
    },
    dispatch(name, text) {
      for (const handler of table.get(name) ?? []) handler(text);
    },
  };
}

function withDrops(channel) {
  channel.onDrop = (handler) => channel.on('drop', (text) => handler(JSON.parse(text)));
  return channel;
}

function desktopChannel(handlers) {
  const listeners = listenerTable();
  // The window delivers events by calling this.
  window.varnelShell = { dispatch: listeners.dispatch };
  return withDrops({
    async call(op, args) {
      let reply;
      try {
        reply = await handlers.varnel.postMessage({ op, args });
      } catch (error) {
        throw String(error?.message ?? error);
      }
      return JSON.parse(reply);
    },
    on: listeners.add,
    listen() {
      handlers.varnelReady.postMessage('ready');
    },
  });
}

// The event stream numbers its events and every call's reply says how many
// had been published when it finished; a call resolves only once those have
// arrived, so a status set by a call is never overwritten by its own late
// progress events.
function httpChannel() {
  const token = new URLSearchParams(location.hash.slice(1)).get('token') ?? '';
  const listeners = listenerTable();
  const stream = new EventSource(`/api/events?token=${encodeURIComponent(token)}`);
  let seen = 0;
  let waiting = [];

  const advance = (seq) => {
    seen = Math.max(seen, seq);
    waiting = waiting.filter((w) => (seen >= w.seq ? (w.resolve(), false) : true));
  };
  const eventsUpTo = (seq) => {
    if (seen >= seq || stream.readyState === EventSource.CLOSED) return Promise.resolve();
    return new Promise((resolve) => {
      const waiter = { seq, resolve };
      waiting.push(waiter);
      // A stream that stalls must not hold the page.
      setTimeout(() => {
        waiting = waiting.filter((w) => w !== waiter);
        resolve();
      }, 2000);
    });
  };
  stream.onmessage = (message) => {
    const event = JSON.parse(message.data);
    if (event.name) listeners.dispatch(event.name, event.text);
    advance(event.seq);
  };
  stream.onerror = () => {
    if (stream.readyState === EventSource.CLOSED) advance(Infinity);
  };
  // A browser gives the page no full paths of dropped files; the drop is
  // only kept from opening the file in place of the page.
  for (const type of ['dragover', 'drop']) window.addEventListener(type, (event) => event.preventDefault());

  return withDrops({
    async call(op, args) {
      const response = await fetch(`/api/call/${encodeURIComponent(op)}`, {
        method: 'POST',
        headers: { 'Content-Type': 'application/json', 'X-Varnel-Token': token },
        body: JSON.stringify(args),
      });
      const text = await response.text();
      await eventsUpTo(Number(response.headers.get('X-Varnel-Events') ?? 0));
      if (!response.ok) throw text;
      return JSON.parse(text);
    },
    on: listeners.add,
    listen() {}, // the open stream is the subscription
  });
}

const channel = window.webkit?.messageHandlers?.varnel
  ? desktopChannel(window.webkit.messageHandlers)
  : httpChannel();
const call = (op, args = []) => channel.call(op, args);

// ---------------------------------------------------------------------------
// Client state.

const state = {
  files: [],
  settings: null,
  mode: 'inspect',
  selectedId: '',
  actualId: '',
  baselineId: '',
  page: 0,
  search: '',
  filter: 'all',
  reveal: false,
  busy: false,
  keepSafe: false,
  transposed: false,
  renderSeq: 0,
  pendingSave: null,
};

// ---------------------------------------------------------------------------
// Helpers.

const $ = (id) => document.getElementById(id);

const escapes = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };

function escapeText(value) {
  return String(value ?? '').replace(/[&<>"']/g, (c) => escapes[c]);
}

const grouping = new Intl.NumberFormat();
const grouped = (n) => grouping.format(Number(n) || 0);

// A backend failure is its own text; anything the page raised is labelled.
function failureText(error) {
  return typeof error === 'string' ? error : `Error: ${error?.message ?? error}`;
}

function setNotice(text) {
  const notice = $('notice');
  notice.textContent = text;
  notice.hidden = !text;
}

function setStatus(text) {
  $('status').textContent = text;
}

// ---------------------------------------------------------------------------
// Layout.

function brandMark() {
  return `<svg class="brand-mark" viewBox="0 0 48 48" width="48" height="48" aria-hidden="true" focusable="false">
    <path d="M12 5h17l8 8v30H12z" fill="none" stroke="currentColor" stroke-width="2.5"/>
    <path d="M29 5v9h8M18 23h12M18 29h7" fill="none" stroke="currentColor" stroke-width="2.5"/>
    <path d="m26 35 4 4 8-9" fill="none" stroke="#a5e7d5" stroke-width="3"/>
  </svg>`;
}

const modes = [
  ['inspect', 'Inspect', 'Inspect files'],
  ['compare', 'Compare', 'Compare configurations'],
  ['baseline', 'Baseline', 'Compare against baseline'],
  ['generate', 'Generate example', 'Generate .env.example'],
  ['settings', 'Settings', 'Settings'],
];
const titles = Object.fromEntries(modes.map(([mode, , title]) => [mode, title]));

const filters = [
  ['all', 'All results'],
  ['errors', 'Errors'],
  ['warnings', 'Warnings'],
  ['missing', 'Missing / extra'],
  ['extra', 'Extra actual keys'],
  ['present', 'Present baseline keys'],
  ['references', 'Unresolved / cyclic references'],
  ['different', 'Different values'],
  ['empty', 'Empty values'],
  ['possible secrets', 'Possible secrets'],
];

const everyFilter = filters.map(([value]) => value);
const filtersOn = {
  inspect: ['all', 'errors', 'warnings', 'references', 'empty', 'possible secrets'],
  compare: ['all', 'errors', 'warnings', 'missing', 'different', 'empty', 'possible secrets'],
  baseline: ['all', 'warnings', 'missing', 'extra', 'present', 'references', 'empty', 'possible secrets'],
  generate: everyFilter.filter((f) => f !== 'extra' && f !== 'present'),
  settings: everyFilter.filter((f) => f !== 'extra' && f !== 'present'),
};
const toolModes = ['inspect', 'compare', 'baseline'];

function layout() {
  const nav = modes
    .map(([mode, label]) => `<button type="button" data-mode="${mode}"${mode === state.mode ? ' class="active"' : ''}>${label}</button>`)
    .join('');
  const options = filters.map(([value, label]) => `<option value="${escapeText(value)}">${label}</option>`).join('');
  return `
  <aside class="sidebar">
    <div class="brand">${brandMark()}<div><strong>Varnel</strong><span>KESTRAVEN</span></div></div>
    <nav aria-label="Workspace">${nav}</nav>
    <div class="sidebar-note">
      <p><span class="dot"></span>Local workspace</p>
      <p>Files stay on your computer.<br>No account or uploads.</p>
      <small>v1.1.0 · Linux x64</small>
    </div>
  </aside>
  <div class="workspace">
    <header>
      <div>
        <p class="eyebrow">Configuration workspace</p>
        <h1 id="title">${titles[state.mode]}</h1>
      </div>
      <div class="top-actions">
        <button type="button" id="add-files" class="primary">＋ Add files</button>
        <button type="button" id="add-folder">Add folder</button>
        <button type="button" id="export" disabled>Export report</button>
        <button type="button" id="clear" disabled>Clear</button>
      </div>
    </header>
    <div id="notice" class="notice" role="status" hidden></div>
    <div id="file-list" class="file-list" role="list" aria-label="Loaded files"></div>
    <div id="tools" class="tools" hidden>
      <input id="search" type="search" placeholder="Search key names…" aria-label="Search key names">
      <select id="filter" aria-label="Filter results">${options}</select>
      <label class="toggle"><input id="reveal" type="checkbox"> Reveal values</label>
    </div>
    <main id="content" aria-busy="false"></main>
    <footer><span id="status">Ready</span><span id="counts">0 files · 0 errors · 0 warnings</span></footer>
  </div>
  <dialog id="dialog">
    <div class="dialog-heading">
      <h2 id="dialog-title"></h2>
      <button type="button" id="dialog-close" aria-label="Close preview">✕</button>
    </div>
    <div id="dialog-controls" class="dialog-controls"></div>
    <pre id="preview" tabindex="0"></pre>
    <div class="dialog-actions">
      <button type="button" id="dialog-cancel">Cancel</button>
      <button type="button" id="dialog-save" class="primary">Save new file…</button>
    </div>
  </dialog>`;
}

// ---------------------------------------------------------------------------
// Guarded actions: one at a time; one started meanwhile is dropped.

function setBusy(on) {
  state.busy = on;
  const none = state.files.length === 0;
  $('add-files').disabled = on;
  $('add-folder').disabled = on;
  $('clear').disabled = on || none;
  $('export').disabled = on || none;
  $('content').setAttribute('aria-busy', String(on));
}

async function runAction(action) {
  if (state.busy) return;
  setBusy(true);
  setNotice('');
  try {
    await action();
  } catch (error) {
    setNotice(failureText(error));
    setStatus('Action failed');
  } finally {
    setBusy(false);
  }
}

// ---------------------------------------------------------------------------
// The file list.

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

function renderFileList() {
  $('counts').textContent = `${state.files.length} files · ${sum('errors')} errors · ${sum('warnings')} warnings`;
  $('file-list').innerHTML = state.files.map(fileChip).join('');
  setBusy(state.busy);
}

function firstId(list) {
  return list[0]?.id ?? '';
}

// Adopts a new list of loaded files: selections that no longer name a
// suitable file are chosen again, and values are hidden again.
async function applyFiles(list) {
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
  await render();
  setStatus('Ready');
}

// ---------------------------------------------------------------------------
// Rendering. Renders are not guarded but numbered: a view builder checks
// current() after each backend call and leaves the page alone once a newer
// render has begun.

function showFallback() {
  $('content').innerHTML = '<p>Unable to display this view. Choose a loaded file or try again.</p>';
}

function showEmptyState() {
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

// ---------------------------------------------------------------------------
// Pieces the views share.

function valueCell(entry) {
  const text = entry.empty ? '(empty)' : escapeText(entry.value);
  const value = `<span class="value${entry.secret ? ' sensitive' : ''}">${text}</span>`;
  return entry.secret ? `${value}<span class="tag warning">Possible secret</span>` : value;
}

function paginationBar(total, pages) {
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

// Paging is navigation: it never waits for a running action.
function wirePagination() {
  $('previous').addEventListener('click', () => {
    state.page -= 1;
    render();
  });
  $('next').addEventListener('click', () => {
    state.page += 1;
    render();
  });
}

const referenceCodes = ['unresolved reference', 'cyclic reference'];
const diagnosticFilters = {
  errors: (d) => d.severity === 'error',
  warnings: (d) => d.severity === 'warning',
  empty: (d) => d.code === 'empty',
  'possible secrets': (d) => d.code === 'secret',
  references: (d) => referenceCodes.includes(d.code),
};
const diagnosticsShown = 200;

// The backend sends every diagnostic of the file; the page applies the
// filter and the search to them itself.
function keptDiagnostics(list) {
  const passesFilter = diagnosticFilters[state.filter] ?? (() => true);
  const needle = state.search.toLowerCase();
  const passesSearch = (d) =>
    !needle || String(d.key).toLowerCase().includes(needle) || String(d.message).toLowerCase().includes(needle);
  return list.filter((d) => passesFilter(d) && passesSearch(d));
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

function diagnosticsSection(list) {
  const kept = keptDiagnostics(list);
  let body = '<p class="muted">No matching diagnostics.</p>';
  if (kept.length > 0) {
    body = `<ul>${kept.slice(0, diagnosticsShown).map(diagnosticItem).join('')}</ul>`;
    if (kept.length > diagnosticsShown) {
      body += '<p class="muted">Showing the first 200 findings. Search by key to narrow the list; exported reports contain all findings.</p>';
    }
  }
  return `<section class="diagnostics">
    <div class="section-label"><h2>Diagnostics</h2><span>${grouped(kept.length)} findings</span></div>
    ${body}
  </section>`;
}

function metricCell(label, figure, figureClass = '') {
  const cls = figureClass ? ` class="${figureClass}"` : '';
  return `<div class="metric"><span>${label}</span><strong${cls}>${figure}</strong></div>`;
}

function statusTags(words, tagClass) {
  return words.map((word) => `<span class="tag ${tagClass(word)}">${escapeText(word)}</span>`).join('');
}

// ---------------------------------------------------------------------------
// Inspect view.

function keyTable(entries) {
  const rows = entries.length
    ? entries
        .map((e) => `<tr><td><code>${escapeText(e.key)}</code></td><td><span class="tag">${escapeText(e.type)}</span></td><td>${valueCell(e)}</td></tr>`)
        .join('')
    : '<tr><td colspan="3" class="muted">No matching entries. Review diagnostics below.</td></tr>';
  return `<div class="table-scroll"><table>
    <thead><tr><th>Key path</th><th>Type</th><th>Value</th></tr></thead>
    <tbody>${rows}</tbody>
  </table></div>`;
}

async function renderInspect(query, current) {
  const view = await call('Inspect', [state.selectedId, query]);
  if (!current()) return;
  const { summary } = view;
  $('content').innerHTML = `
    <div class="metrics">
      ${summary.valid ? metricCell('Syntax', 'Valid', 'good') : metricCell('Syntax', 'Invalid', 'error-text')}
      ${metricCell('Normalized entries', grouped(summary.keys))}
      ${metricCell('Empty values', escapeText(summary.empty))}
      ${metricCell('Possible secrets', escapeText(summary.secrets))}
    </div>
    <section>
      <div class="section-label"><h2>Key tree</h2><span>Containers and indexed arrays are explicit</span></div>
      ${keyTable(view.entries)}
      ${paginationBar(view.total, view.pages)}
    </section>
    ${diagnosticsSection(view.diagnostics)}`;
  wirePagination();
}

// ---------------------------------------------------------------------------
// Compare view.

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

async function renderCompare(query, current) {
  const comparison = await call('Compare', [query]);
  if (!current()) return;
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
    render();
  });
  wirePagination();
}

// ---------------------------------------------------------------------------
// Baseline view.

function fileChoice(id, label, chosen) {
  const options = state.files
    .filter((f) => f.valid)
    .map((f) => `<option value="${escapeText(f.id)}"${f.id === chosen ? ' selected' : ''}>${escapeText(f.name)} (${escapeText(f.format)})</option>`)
    .join('');
  return `<label class="field-label">${label}<select id="${id}"><option value="">Choose a file…</option>${options}</select></label>`;
}

const baselineTagClass = (word) => ({ present: 'good', extra: 'info' })[word] ?? 'warning';

function baselineCell(cell) {
  return cell.present ? `<td>${valueCell(cell.entry)}</td>` : '<td class="muted">Absent</td>';
}

function baselineTable({ files, rows }) {
  const body = rows
    .map((r) => `<tr><th><code>${escapeText(r.key)}</code></th>${r.cells.map(baselineCell).join('')}<td>${statusTags(r.status, baselineTagClass)}</td></tr>`)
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

// The counters, the table and the actual file's diagnostics, or nothing
// when a newer render has taken over.
async function baselineResults(query, current) {
  const comparison = await call('CompareBaseline', [state.actualId, state.baselineId, query]);
  if (!current()) return null;
  const diagnosticsQuery = { ...query, filter: state.filter === 'references' ? 'references' : 'all' };
  const actual = await call('Inspect', [state.actualId, diagnosticsQuery]);
  if (!current()) return null;
  return `${baselineMetrics(comparison.baseline.counts)}
    ${baselineTable(comparison)}
    ${paginationBar(comparison.total, comparison.pages)}
    ${diagnosticsSection(actual.diagnostics)}`;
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
  render();
}

async function renderBaseline(query, current) {
  const pair = state.actualId && state.baselineId && state.actualId !== state.baselineId;
  const results = pair ? await baselineResults(query, current) : `<p class="muted">${baselineRequest}</p>`;
  if (results === null) return;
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

const viewBuilders = {
  inspect: renderInspect,
  compare: renderCompare,
  baseline: renderBaseline,
  generate: renderGenerate,
};

function updateFilters() {
  const select = $('filter');
  const on = filtersOn[state.mode];
  for (const option of select.options) option.disabled = !on.includes(option.value);
  select.querySelector('option[value="missing"]').textContent =
    state.mode === 'baseline' ? 'Missing baseline keys' : 'Missing / extra';
  if (!on.includes(state.filter)) state.filter = 'all';
  select.value = state.filter;
}

async function render() {
  const seq = ++state.renderSeq;
  const current = () => seq === state.renderSeq;

  $('title').textContent = titles[state.mode];
  for (const button of document.querySelectorAll('nav [data-mode]')) {
    button.classList.toggle('active', button.dataset.mode === state.mode);
  }
  $('tools').hidden = !(state.files.length > 0 && toolModes.includes(state.mode));
  updateFilters();

  if (state.mode === 'settings') {
    renderSettings();
    return;
  }
  if (state.files.length === 0) {
    showEmptyState();
    return;
  }
  const query = {
    page: state.page,
    size: state.mode === 'compare' ? 40 : 100,
    search: state.search,
    filter: state.filter,
    reveal: state.reveal,
  };
  try {
    await viewBuilders[state.mode](query, current);
  } catch (error) {
    if (!current()) return;
    setNotice(failureText(error));
    showFallback();
  }
}

function applyTheme() {
  document.documentElement.dataset.theme = state.settings?.theme ?? 'dark';
}

// ---------------------------------------------------------------------------
// The one dialog.

function openDialog(title, previewText, controlsMarkup, saveAction) {
  $('dialog-title').textContent = title;
  $('preview').textContent = previewText;
  $('dialog-controls').innerHTML = controlsMarkup;
  state.pendingSave = saveAction;
  $('dialog-save').textContent = 'Save new file…';
  if (!$('dialog').open) $('dialog').showModal();
}

// Closing by any way empties the dialog and puts the value toggles back to
// what is in force, undoing an unconfirmed reveal.
function closeDialog() {
  if ($('dialog').open) $('dialog').close();
  $('preview').textContent = '';
  $('dialog-controls').innerHTML = '';
  state.pendingSave = null;
  $('reveal').checked = state.reveal;
  const mask = $('mask-setting');
  if (mask && state.mode === 'settings') mask.checked = !state.reveal;
}

async function runPendingSave() {
  const save = state.pendingSave;
  if (!save) return;
  const text = await save();
  if (!text) return;
  // A dialog opened while the save ran is not this save's to close.
  if (state.pendingSave === save) closeDialog();
  setStatus(text === 'Session values revealed' || text === 'Files loaded' ? text : `Output saved to ${text}`);
}

// ---------------------------------------------------------------------------
// Adding files: typed paths, the native pickers, dropped files.

const loadPieces = {
  files: {
    title: 'Add configuration files',
    preview: 'One full file path per line. You can also use the native file picker below.',
    label: 'File paths',
    picker: 'AddFiles',
  },
  folder: {
    title: 'Add configuration folder',
    preview: 'Scans supported configuration formats in the selected folder. Nonrecursive by default.',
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

function openLoadDialog(folder) {
  const pieces = folder ? loadPieces.folder : loadPieces.files;
  const controls = `<label class="field-label wide">${pieces.label}
      <textarea id="load-paths" rows="4" spellcheck="false" aria-label="${pieces.label}"></textarea>
    </label>
    <button type="button" id="browse-load">Browse…</button>`;
  openDialog(pieces.title, pieces.preview, controls, async () => {
    const paths = typedPaths($('load-paths').value);
    if (paths.length === 0) throw new Error('Enter a full file or folder path.');
    await applyFiles(await call('LoadPaths', [paths]));
    return 'Files loaded';
  });
  $('dialog-save').textContent = 'Load configurations';
  $('browse-load').addEventListener('click', () =>
    runAction(async () => {
      await applyFiles(await call(pieces.picker));
      closeDialog();
    }),
  );
}

// ---------------------------------------------------------------------------
// Revealing values: asked once, for this page only.

const revealWarning =
  'Real values may include credentials. They will be shown only in this session. ' +
  'Hide them before taking screenshots or sharing your screen.';

function setReveal(on) {
  if (on && !state.reveal) {
    openDialog('Reveal configuration values?', revealWarning, '', async () => {
      state.reveal = true;
      $('reveal').checked = true;
      await render();
      return 'Session values revealed';
    });
    $('dialog-save').textContent = 'Reveal values';
    $('reveal').checked = false;
    return;
  }
  state.reveal = on;
  $('reveal').checked = on;
  render();
}

// ---------------------------------------------------------------------------
// Saving outputs: the destination row, and the Generate view.

function destinationControls() {
  return `<label class="field-label wide">New file destination
      <span class="destination-row">
        <input id="destination" type="text" aria-label="New file destination" placeholder="Choose a new file or paste its full path" spellcheck="false">
        <button type="button" id="browse-destination">Browse…</button>
      </span>
    </label>
    <label class="toggle"><input id="reviewed" type="checkbox"> I reviewed this preview and confirm saving to the selected new file.</label>`;
}

// The export dialog's format select, while it is there, names the format to
// ask for.
function wireBrowseDestination(format) {
  $('browse-destination').addEventListener('click', () =>
    runAction(async () => {
      const chosen = await call('ChooseDestination', [$('report-format')?.value ?? format]);
      if (chosen) $('destination').value = chosen;
    }),
  );
}

function exampleSources() {
  return state.files.filter((f) => f.format === 'env' && f.valid);
}

async function renderGenerate() {
  const sources = exampleSources();
  const chosen = sources.some((f) => f.id === state.selectedId) ? state.selectedId : firstId(sources);
  const options = sources
    .map((f) => `<option value="${escapeText(f.id)}"${f.id === chosen ? ' selected' : ''}>${escapeText(f.name)}</option>`)
    .join('');
  const none = sources.length ? '' : '<p class="muted">Load a valid .env file to generate an example.</p>';
  $('content').innerHTML = `<section class="generator">
    <h2>Prepare an example without real values</h2>
    <p>Keys and ordering are preserved. Original comment text is replaced with a placeholder because comments can contain secrets. Duplicate variables appear once.</p>
    <label class="field-label">Source .env file<select id="env-source">${options}</select></label>
    <label class="toggle"><input id="keep-safe" type="checkbox"${state.keepSafe ? ' checked' : ''}> Keep only obvious safe defaults (ports, booleans and environment names)</label>
    <p class="muted">All other values are removed, including URLs and possible secrets. Always review the preview before sharing.</p>
    <button type="button" id="generate-preview" class="primary"${sources.length ? '' : ' disabled'}>Preview .env.example</button>
    ${none}
  </section>`;
  $('keep-safe').addEventListener('change', () => {
    state.keepSafe = $('keep-safe').checked;
  });
  $('generate-preview').addEventListener('click', () => runAction(previewExample));
}

// The save keeps the source and the option the preview was made with.
async function previewExample() {
  const id = $('env-source').value;
  const keepSafe = state.keepSafe;
  const text = await call('PreviewExample', [id, keepSafe]);
  openDialog('Example configuration', text, destinationControls(), () =>
    call('SaveExampleTo', [id, keepSafe, $('destination').value, $('reviewed').checked]),
  );
  wireBrowseDestination('env');
}

// ---------------------------------------------------------------------------
// The export dialog.

function optionList(list, chosen) {
  return list
    .map(([value, label]) => `<option value="${value}"${value === chosen ? ' selected' : ''}>${label}</option>`)
    .join('');
}

const reportFormats = [
  ['html', 'HTML'],
  ['json', 'JSON'],
  ['txt', 'TXT'],
];

const exportTitle = (format) => `Export ${format.toUpperCase()} report`;

function exportControls(format) {
  return `<label class="field-label">Report format<select id="report-format">${optionList(reportFormats, format)}</select></label>
    ${destinationControls()}
    <label class="toggle"><input id="include-values" type="checkbox"> Include values (may expose secrets)</label>
    <p class="muted">Preview is masked. Including real values requires a second confirmation. File names and keys remain visible.</p>
    <label class="toggle" id="values-warning" hidden><input id="confirm-values" type="checkbox"> I understand this report will contain real values, including possible secrets.</label>`;
}

// The report of every loaded file, or in the Baseline view of the pair
// chosen when the dialog opened.
function reportCalls() {
  if (state.mode !== 'baseline') {
    return {
      preview: (format) => call('PreviewReport', [format, false]),
      save: (...choices) => call('SaveReportTo', choices),
    };
  }
  const pair = [state.actualId, state.baselineId];
  return {
    preview: (format) => call('PreviewBaselineReport', [...pair, format]),
    save: (...choices) => call('SaveBaselineReportTo', [...pair, ...choices]),
  };
}

function exportChoices() {
  return [
    $('report-format').value,
    $('include-values').checked,
    $('destination').value,
    $('reviewed').checked,
    $('confirm-values').checked,
  ];
}

function openExportDialog() {
  runAction(async () => {
    const format = state.settings?.exportFormat ?? 'html';
    const report = reportCalls();
    const text = await report.preview(format);
    openDialog(exportTitle(format), text, exportControls(format), () => report.save(...exportChoices()));
    wireBrowseDestination(format);
    $('dialog-save').textContent = 'Save reviewed report…';
    $('report-format').addEventListener('change', () => runAction(() => switchFormat(report)));
    $('include-values').addEventListener('change', () => {
      $('values-warning').hidden = !$('include-values').checked;
      $('confirm-values').checked = false;
    });
  });
}

async function switchFormat(report) {
  const select = $('report-format');
  const format = select.value;
  $('dialog-title').textContent = exportTitle(format);
  const text = await report.preview(format);
  // Closed while the preview was on its way: there is nothing left to update.
  if (!select.isConnected) return;
  $('preview').textContent = text;
  $('destination').value = '';
  $('reviewed').checked = false;
}

// ---------------------------------------------------------------------------
// Settings view.

const themes = [
  ['dark', 'Dark'],
  ['system', 'System'],
];


function recentList(paths) {
  if (!paths?.length) return '<p class="muted">No recent paths saved.</p>';
  return paths.map((p) => `<button type="button" data-recent="${escapeText(p)}">${escapeText(p)}</button>`).join('');
}

const limitations = [
  'Possible-secret detection uses key names and common token patterns. It can miss secrets or flag safe values. This is not a complete security scanner.',
  'UTF-8 only. YAML merge keys, complex mapping keys, cyclic aliases and multi-document streams are rejected. JSON/YAML duplicates use the final value with a warning; TOML duplicates are errors. INI values remain strings. Cross-format comparisons preserve types and array indexes.',
];

function checked(on) {
  return on ? ' checked' : '';
}

function renderSettings() {
  const s = state.settings ?? {};
  $('content').innerHTML = `<section class="settings">
    <h2>Workspace preferences</h2>
    <label class="field-label">Theme<select id="theme">${optionList(themes, s.theme)}</select></label>
    <label class="toggle"><input id="mask-setting" type="checkbox"${checked(!state.reveal)}> Mask values in this session</label>
    <p class="muted">Revealing is temporary. Values are always masked on restart and after import.</p>
    <label class="toggle"><input id="remember" type="checkbox"${checked(s.rememberRecent)}> Remember recent file paths locally</label>
    <label class="field-label">Default export format<select id="default-format">${optionList(reportFormats, s.exportFormat)}</select></label>
    <label class="toggle"><input id="recursive" type="checkbox"${checked(s.recursive)}> Recursive folder scan (confirmation required each time)</label>
    <p class="muted">Default scans examine only the chosen folder. Imports are bounded to 500 files, 250,000 entries, 128 MiB total source text and 16 MiB per file.</p>
    <button type="button" id="save-settings" class="primary">Save preferences</button>
    <h2>Recent files</h2>
    <p class="muted">Paths only. File contents and revealed values are never stored.</p>
    <div class="recent">${recentList(s.recent)}</div>
    <button type="button" id="clear-recent">Clear recent files</button>
    <h2>Limitations</h2>
    ${limitations.map((text) => `<p>${text}</p>`).join('')}
  </section>`;
  $('mask-setting').addEventListener('change', () => setReveal(!$('mask-setting').checked));
  $('save-settings').addEventListener('click', () => runAction(saveSettings));
  $('clear-recent').addEventListener('click', () => runAction(clearRecent));
  $('content').querySelector('.recent').addEventListener('click', onRecentClick);
}

// Only the preferences the form holds change; the rest goes back as fetched.
async function saveSettings() {
  state.settings = {
    ...state.settings,
    theme: $('theme').value,
    rememberRecent: $('remember').checked,
    recursive: $('recursive').checked,
    exportFormat: $('default-format').value,
  };
  await call('SaveSettings', [state.settings]);
  state.settings = await call('GetSettings');
  applyTheme();
  setStatus('Preferences saved');
  render();
}

async function clearRecent() {
  await call('ClearRecent');
  state.settings = await call('GetSettings');
  render();
}

function onRecentClick(event) {
  const button = event.target.closest('[data-recent]');
  if (!button) return;
  const path = button.dataset.recent;
  runAction(async () => {
    await applyFiles(await call('LoadPaths', [[path]]));
    state.mode = 'inspect';
    await render();
  });
}

// ---------------------------------------------------------------------------
// Handlers.

const searchDelay = 180;
let searchTimer = 0;

function onFileListClick(event) {
  const target = event.target.closest('[data-id], [data-remove]');
  if (!target) return;
  if (target.dataset.remove !== undefined) {
    const id = target.dataset.remove;
    runAction(async () => {
      await call('Remove', [id]);
      await applyFiles(await call('Files'));
    });
    return;
  }
  state.selectedId = target.dataset.id;
  state.page = 0;
  renderFileList();
  render();
}

function onNavigate(event) {
  const button = event.target.closest('[data-mode]');
  if (!button) return;
  state.mode = button.dataset.mode;
  state.page = 0;
  state.filter = 'all';
  $('filter').value = 'all';
  render();
}

function onSearchInput() {
  clearTimeout(searchTimer);
  searchTimer = setTimeout(() => {
    state.search = $('search').value;
    state.page = 0;
    render();
  }, searchDelay);
}

function attachHandlers() {
  document.querySelector('nav').addEventListener('click', onNavigate);
  $('add-files').addEventListener('click', () => openLoadDialog(false));
  $('add-folder').addEventListener('click', () => openLoadDialog(true));
  $('export').addEventListener('click', () => openExportDialog());
  $('clear').addEventListener('click', () =>
    runAction(async () => {
      await call('Clear');
      await applyFiles([]);
    }),
  );
  $('file-list').addEventListener('click', onFileListClick);
  $('search').addEventListener('input', onSearchInput);
  $('filter').addEventListener('change', () => {
    state.filter = $('filter').value;
    state.page = 0;
    render();
  });
  $('reveal').addEventListener('change', () => setReveal($('reveal').checked));
  $('dialog-close').addEventListener('click', closeDialog);
  $('dialog-cancel').addEventListener('click', closeDialog);
  $('dialog-save').addEventListener('click', () => runAction(runPendingSave));
  // Escape is Cancel. Should the browser close the dialog regardless, tidy
  // up after it all the same.
  $('dialog').addEventListener('cancel', (event) => {
    event.preventDefault();
    closeDialog();
  });
  $('dialog').addEventListener('close', () => {
    if (!$('dialog').open) closeDialog();
  });
}

function subscribe() {
  channel.on('progress', setStatus);
  channel.on('notice', setNotice);
  channel.onDrop((paths) =>
    runAction(async () => {
      await applyFiles(await call('LoadPaths', [paths]));
    }),
  );
  channel.listen();
}

async function start() {
  $('app').innerHTML = layout();
  attachHandlers();
  subscribe();
  try {
    state.settings = await call('GetSettings');
    applyTheme();
    state.files = await call('Files');
    state.selectedId = firstId(state.files);
    renderFileList();
    await render();
  } catch (error) {
    setNotice(failureText(error));
  }
}

start();
