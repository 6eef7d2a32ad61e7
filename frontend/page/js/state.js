// The client state: what the page holds between backend calls. Everything
// else on screen is rebuilt from the backend's results.
export const state = {
  files: [],
  settings: null, // null until the preferences in force are known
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
  leftOut: [], // IDs of loaded files switched off in the Compare view
  compareRow: -1, // the selected Compare row, counted over every page; -1 for none
};

export const firstId = (list) => list[0]?.id ?? '';
