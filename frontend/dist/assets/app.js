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

// One builder per view, each given the render's query and its current()
// test. The view bodies come with the views' own interface; until then each
// shows the fallback.
async function renderInspect() {
  showFallback();
}

async function renderCompare() {
  showFallback();
}

async function renderBaseline() {
  showFallback();
}

async function renderGenerate() {
  showFallback();
}

function renderSettings() {
  showFallback();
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
  closeDialog();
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

// The export dialog comes with the output views; until then the button
// leads nowhere.
function openExportDialog() {}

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
