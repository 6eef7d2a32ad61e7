// The notice and the status line: the two texts that tell the user what
// happened. While the dialog is open its own notice repeats the text, since
// the page's is behind the dialog's backdrop.
import { $ } from './format.js';

function show(element, text) {
  element.textContent = text;
  element.hidden = !text;
}

export function setNotice(text) {
  show($('notice'), text);
  show($('dialog-notice'), $('dialog').open ? text : '');
}

export function setStatus(text) {
  $('status').textContent = text;
}
