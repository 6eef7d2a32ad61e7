// Next and previous difference in the Compare view: the backend says where
// the next row that is not just "same" stands over every page; the view
// turns to its page and selects it. Steps run one after another, so a key
// held down or pressed twice moves one difference per press, each from
// where the last one ended.
import { call } from './bridge.js';
import { failureText } from './format.js';
import { setNotice, setStatus } from './notices.js';
import { requestRender } from './redraw.js';
import { superseded } from './replies.js';
import { state } from './state.js';
import { chosenIds, compareSize, showSelectedRow } from './views/compare.js';

let steps = Promise.resolve();

// From the selected row while it is on the page shown, else from the edge
// of that page.
function startFrom(forward) {
  const first = state.page * compareSize;
  if (state.compareRow >= first && state.compareRow < first + compareSize) return state.compareRow;
  return forward ? first - 1 : first + compareSize;
}

const rowShown = (position) => document.querySelector(`.comparison tbody tr[data-row="${position}"]`) !== null;

async function step(forward) {
  if (state.mode !== 'compare' || state.files.length === 0) return;
  const query = { page: 0, size: compareSize, search: state.search, filter: state.filter, reveal: state.reveal };
  const chosen = chosenIds();
  const args = chosen ? [query, startFrom(forward), forward, chosen] : [query, startFrom(forward), forward];
  const found = await call('NextDifference', args);
  if (found < 0) {
    setStatus(forward ? 'No further difference' : 'No earlier difference');
    return;
  }
  state.compareRow = found;
  const page = Math.floor(found / compareSize);
  if (page !== state.page || !rowShown(found)) {
    state.page = page;
    await requestRender();
  }
  showSelectedRow(found);
}

export function stepDifference(forward) {
  steps = steps
    .then(() => step(forward))
    .catch((error) => {
      if (!superseded(error)) setNotice(failureText(error));
    });
  return steps;
}

export function wireDifferenceButtons() {
  document.addEventListener('click', (event) => {
    const button = event.target.closest('#next-difference, #previous-difference');
    if (button) stepDifference(button.id === 'next-difference');
  });
}
