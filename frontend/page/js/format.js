// Formatting: escaping every text that goes into markup, grouped numbers,
// failure texts, and the small markup helpers every view shares.

const escapes = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };

export function escapeText(value) {
  return String(value ?? '').replace(/[&<>"']/g, (c) => escapes[c]);
}

const grouping = new Intl.NumberFormat();
export const grouped = (n) => grouping.format(Number(n) || 0);

// A backend failure is its own text; anything the page raised is labelled.
export function failureText(error) {
  return typeof error === 'string' ? error : `Error: ${error?.message ?? error}`;
}

export const $ = (id) => document.getElementById(id);

export const checked = (on) => (on ? ' checked' : '');

export function optionList(list, chosen) {
  return list
    .map(([value, label]) => `<option value="${value}"${value === chosen ? ' selected' : ''}>${label}</option>`)
    .join('');
}

export const reportFormats = [
  ['html', 'HTML'],
  ['json', 'JSON'],
  ['txt', 'TXT'],
];
