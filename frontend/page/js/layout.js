// The fixed layout: the sidebar, the header, the tools bar, the footer and
// the one dialog, with the tables of views and filters they are built from.
import { escapeText } from './format.js';
import { state } from './state.js';

export function brandMark() {
  return `<svg class="brand-mark" viewBox="0 0 48 48" width="48" height="48" aria-hidden="true" focusable="false">
    <path d="M12 5h17l8 8v30H12z" fill="none" stroke="currentColor" stroke-width="2.5"/>
    <path d="M29 5v9h8M18 23h12M18 29h7" fill="none" stroke="currentColor" stroke-width="2.5"/>
    <path d="m26 35 4 4 8-9" fill="none" stroke="#a5e7d5" stroke-width="3"/>
  </svg>`;
}

// Drawn, not typed: the fullwidth plus is missing from common fonts.
const addIcon = `<svg class="icon" viewBox="0 0 16 16" width="16" height="16" aria-hidden="true" focusable="false">
    <path d="M8 2.5v11M2.5 8h11" fill="none" stroke="currentColor" stroke-width="2" stroke-linecap="round"/>
  </svg>`;

export const modes = [
  ['inspect', 'Inspect', 'Inspect files'],
  ['compare', 'Compare', 'Compare configurations'],
  ['baseline', 'Baseline', 'Compare against baseline'],
  ['generate', 'Generate example', 'Generate .env.example'],
  ['settings', 'Settings', 'Settings'],
];
export const titles = Object.fromEntries(modes.map(([mode, , title]) => [mode, title]));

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
export const filtersOn = {
  inspect: ['all', 'errors', 'warnings', 'references', 'empty', 'possible secrets'],
  compare: ['all', 'errors', 'warnings', 'missing', 'different', 'empty', 'possible secrets'],
  baseline: ['all', 'warnings', 'missing', 'extra', 'present', 'references', 'empty', 'possible secrets'],
  generate: everyFilter.filter((f) => f !== 'extra' && f !== 'present'),
  settings: everyFilter.filter((f) => f !== 'extra' && f !== 'present'),
};
export const toolModes = ['inspect', 'compare', 'baseline'];

export function layout() {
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
        <button type="button" id="add-files" class="primary">${addIcon}Add files</button>
        <button type="button" id="add-folder">Add folder</button>
        <button type="button" id="reload-all" title="Read every file again (Ctrl+R)" aria-label="Reload all files" disabled>↻<span class="button-label"> Reload</span></button>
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
    <div id="dialog-notice" class="notice" role="alert" hidden></div>
    <div id="dialog-controls" class="dialog-controls"></div>
    <pre id="preview" tabindex="0"></pre>
    <div class="dialog-actions">
      <button type="button" id="dialog-cancel">Cancel</button>
      <button type="button" id="dialog-save" class="primary">Save new file…</button>
    </div>
  </dialog>`;
}
