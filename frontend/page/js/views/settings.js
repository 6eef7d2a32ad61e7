// The Settings view: the preferences form, the recent paths and the fixed
// notes. It shows nothing it does not know: until the preferences in force
// have been fetched the form shows them loading and cannot be saved.
import { runAction, showFailure } from '../actions.js';
import { call } from '../bridge.js';
import { setReveal } from '../dialogs/reveal.js';
import { $, checked, escapeText, optionList, reportFormats } from '../format.js';
import { loadFrom } from '../loading.js';
import { setStatus } from '../notices.js';
import { fetchSettings, loadSettings, settingsLoading } from '../preferences.js';
import { requestRender } from '../redraw.js';
import { superseded } from '../replies.js';
import { state } from '../state.js';
import { applyTheme } from '../theme.js';

const themes = [
  ['dark', 'Dark'],
  ['light', 'Light'],
  ['system', 'System'],
];

const bounds =
  'Default scans examine only the chosen folder. Each file is bounded to 16 MiB, 100,000 entries and 64 levels of nesting; ' +
  'an import to 500 files, 250,000 entries and 128 MiB of source text in all.';

const limitations = [
  'Possible-secret detection uses key names and common token patterns. It can miss secrets or flag safe values. This is not a complete security scanner.',
  'UTF-8 only. YAML merge keys, complex mapping keys, cyclic aliases and multi-document streams are rejected. JSON/YAML duplicates use the final value with a warning; TOML duplicates are errors. INI values remain strings. Cross-format comparisons preserve types and array indexes.',
];

function recentList(paths) {
  if (!paths?.length) return '<p class="muted">No recent paths saved.</p>';
  return paths.map((p) => `<button type="button" data-recent="${escapeText(p)}">${escapeText(p)}</button>`).join('');
}

export function renderSettings() {
  const s = state.settings;
  const known = s !== null;
  const off = known ? '' : ' disabled';
  // A start whose fetch failed is tried again here.
  if (!known && !settingsLoading()) loadSettings().catch((error) => superseded(error) || showFailure(error));
  $('content').innerHTML = `<section class="settings">
    <h2>Workspace preferences</h2>
    ${known ? '' : '<p class="muted" id="settings-loading">Loading preferences…</p>'}
    <label class="field-label">Theme<select id="theme"${off}>${optionList(themes, document.documentElement.dataset.theme)}</select></label>
    <label class="toggle"><input id="mask-setting" type="checkbox"${checked(!state.reveal)}> Mask values in this session</label>
    <p class="muted">Revealing is temporary. Values are always masked on restart and after import.</p>
    <label class="toggle"><input id="remember" type="checkbox"${checked(s?.rememberRecent)}${off}> Remember recent file paths locally</label>
    <label class="field-label">Default export format<select id="default-format"${off}>${optionList(reportFormats, s?.exportFormat)}</select></label>
    <label class="toggle"><input id="recursive" type="checkbox"${checked(s?.recursive)}${off}> Recursive folder scan (confirmation required each time)</label>
    <p class="muted" id="bounds">${bounds}</p>
    <button type="button" id="save-settings" class="primary"${off}>Save preferences</button>
    <h2>Recent files</h2>
    <p class="muted">Paths only. File contents and revealed values are never stored.</p>
    <div class="recent">${known ? recentList(s.recent) : ''}</div>
    <button type="button" id="clear-recent"${off}>Clear recent files</button>
    <h2>Limitations</h2>
    ${limitations.map((text) => `<p>${text}</p>`).join('')}
  </section>`;
  // The look follows the choice at once; it is kept with Save preferences.
  $('theme').addEventListener('change', () => applyTheme($('theme').value));
  $('mask-setting').addEventListener('change', () => setReveal(!$('mask-setting').checked));
  $('save-settings').addEventListener('click', () => runAction(saveSettings));
  $('clear-recent').addEventListener('click', () => runAction(clearRecent));
  $('content').querySelector('.recent').addEventListener('click', onRecentClick);
}

// Only the preferences the form holds are sent; the backend keeps the rest
// as they are in force.
async function saveSettings() {
  if (state.settings === null) return;
  const form = {
    theme: $('theme').value,
    rememberRecent: $('remember').checked,
    exportFormat: $('default-format').value,
    recursive: $('recursive').checked,
  };
  state.settings = { ...state.settings, ...form };
  await call('SaveSettings', [form]);
  await fetchSettings();
  setStatus('Preferences saved');
  requestRender();
}

async function clearRecent() {
  await call('ClearRecent');
  await fetchSettings();
  requestRender();
}

function onRecentClick(event) {
  const button = event.target.closest('[data-recent]');
  if (!button) return;
  const path = button.dataset.recent;
  runAction(async () => {
    await loadFrom(call('LoadPaths', [[path]]));
    state.mode = 'inspect';
    await requestRender();
  });
}
