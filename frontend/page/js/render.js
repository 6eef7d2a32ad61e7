// The render cycle: the title, navigation, tools bar and filter options of
// the current mode, then its view. Renders are not guarded but each takes a
// "view" ticket: a view drops the replies of a render that a newer one has
// replaced. The views ask for renders through redraw.js, which this module
// answers, so they never import it.
import { $, failureText } from './format.js';
import { filtersOn, titles, toolModes } from './layout.js';
import { setNotice } from './notices.js';
import { drawWith } from './redraw.js';
import { superseded, ticket } from './replies.js';
import { holdTabStop, rove } from './roving.js';
import { state } from './state.js';
import { applyTheme } from './theme.js';
import { renderBaseline } from './views/baseline.js';
import { renderCompare } from './views/compare.js';
import { renderGenerate } from './views/generate.js';
import { renderInspect } from './views/inspect.js';
import { showEmptyState, showFallback } from './views/pieces.js';
import { renderSettings } from './views/settings.js';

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

// A view drawn for another mode than the last one starts at its top, not
// at the offset the previous view was scrolled to.
let drawnMode = null;
function drawn() {
  if (drawnMode === state.mode) return;
  drawnMode = state.mode;
  $('content').scrollTop = 0;
}

// A table's body rows are one Tab stop, its first row; arrow keys move
// between the rows.
const bodyRows = (table) => [...table.querySelectorAll(':scope > tbody > tr')];

function focusableRows() {
  for (const table of $('content').querySelectorAll('table')) {
    const rows = bodyRows(table);
    holdTabStop(rows, rows[0]);
  }
}

export function onContentKey(event) {
  const row = event.target.closest?.('tbody > tr');
  if (!row || row !== event.target) return;
  rove(event, bodyRows(row.closest('table')), { forward: ['ArrowDown'], back: ['ArrowUp'] });
}

// A control of the view that had focus (a paging button) has it again in
// the view drawn in its place.
function keepFocus(id) {
  const again = id ? document.getElementById(id) : null;
  if (again && !again.disabled && $('content').contains(again)) again.focus();
}

function drawnView(focusedId) {
  focusableRows();
  keepFocus(focusedId);
  drawn();
}

export async function render() {
  const view = ticket('view');
  const focused = $('content').contains(document.activeElement) ? document.activeElement.id : '';
  // A theme picked in Settings and not saved is left with the view.
  if (state.mode !== 'settings') applyTheme();

  $('title').textContent = titles[state.mode];
  for (const button of document.querySelectorAll('nav [data-mode]')) {
    button.classList.toggle('active', button.dataset.mode === state.mode);
  }
  $('tools').hidden = !(state.files.length > 0 && toolModes.includes(state.mode));
  updateFilters();

  if (state.mode === 'settings') {
    renderSettings();
    drawn();
    return;
  }
  if (state.files.length === 0) {
    showEmptyState();
    drawn();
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
    await viewBuilders[state.mode](query, view);
    drawnView(focused);
  } catch (error) {
    if (superseded(error) || !view.current()) return;
    setNotice(failureText(error));
    showFallback();
  }
}

drawWith(render);
