// The notice and the status line: the two texts that tell the user what
// happened.
import { $ } from './format.js';

export function setNotice(text) {
  const notice = $('notice');
  notice.textContent = text;
  notice.hidden = !text;
}

export function setStatus(text) {
  $('status').textContent = text;
}
