// The look in force: the theme of the preferences, dark until they are known.
import { state } from './state.js';

export function applyTheme() {
  document.documentElement.dataset.theme = state.settings?.theme ?? 'dark';
}
