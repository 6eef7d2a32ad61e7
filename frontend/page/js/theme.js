// The look in force: the saved theme, dark until it is known, or the one
// just picked in Settings and not yet saved. The root's data-look says which
// palette applies; under "system" it follows the system's preference as it
// changes.
import { state } from './state.js';

const lightSystem = window.matchMedia('(prefers-color-scheme: light)');
const root = document.documentElement;

const lookOf = (theme) => (theme === 'light' || (theme === 'system' && lightSystem.matches) ? 'light' : 'dark');

export function applyTheme(theme = state.settings?.theme) {
  root.dataset.theme = theme ?? 'dark';
  root.dataset.look = lookOf(root.dataset.theme);
}

lightSystem.addEventListener('change', () => {
  root.dataset.look = lookOf(root.dataset.theme);
});
