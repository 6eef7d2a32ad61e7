// The Generate view: choosing a valid .env file and the keep-safe option for
// the example's preview.
import { runAction } from '../actions.js';
import { previewExample } from '../dialogs/example.js';
import { $, escapeText } from '../format.js';
import { firstId, state } from '../state.js';

function exampleSources() {
  return state.files.filter((f) => f.format === 'env' && f.valid);
}

export async function renderGenerate() {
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
  $('generate-preview').addEventListener('click', () => runAction(() => previewExample($('env-source').value)));
}
