// The export dialog: a masked preview of the report in the chosen format,
// the destination, and the two confirmations for real values. What it shows
// always agrees: the select, the title, the preview and the saved file are
// of the last format chosen and of the files loaded now.
import { runAction, showFailure } from '../actions.js';
import { call } from '../bridge.js';
import { $, optionList, reportFormats } from '../format.js';
import { all, answer, standing, superseded, ticket } from '../replies.js';
import { state } from '../state.js';
import { followFiles } from '../views/files.js';
import { destinationControls, wireBrowseDestination } from './destination.js';
import { openDialog } from './dialog.js';

const exportTitle = (format) => `Export ${format.toUpperCase()} report`;

function exportControls(format) {
  return `<label class="field-label">Report format<select id="report-format">${optionList(reportFormats, format)}</select></label>
    ${destinationControls()}
    <label class="toggle"><input id="include-values" type="checkbox"> Include values (may expose secrets)</label>
    <p class="muted">Preview is masked. Including real values requires a second confirmation. File names and keys remain visible.</p>
    <label class="toggle" id="values-warning" hidden><input id="confirm-values" type="checkbox"> I understand this report will contain real values, including possible secrets.</label>`;
}

// The report of every loaded file, or in the Baseline view of the pair
// chosen when the dialog opened.
function reportCalls() {
  if (state.mode !== 'baseline') {
    return {
      preview: (format) => call('PreviewReport', [format, false]),
      save: (...choices) => call('SaveReportTo', choices),
    };
  }
  const pair = [state.actualId, state.baselineId];
  return {
    preview: (format) => call('PreviewBaselineReport', [...pair, format]),
    save: (...choices) => call('SaveBaselineReportTo', [...pair, ...choices]),
  };
}

// Fetches the preview of `format` into the open dialog. While it is on its
// way the title names it and Save waits; a newer request, or closing the
// dialog, drops it. A failure puts the format shown back in the select.
async function showFormat(dialog, format, { keepDestination = false } = {}) {
  const request = all(dialog.opening, ticket('export-preview'));
  $('dialog-title').textContent = exportTitle(format);
  if (!keepDestination) $('destination').value = '';
  $('reviewed').checked = false;
  $('dialog-save').disabled = true;
  try {
    const text = await answer(request, dialog.report.preview(format));
    dialog.format = format;
    $('preview').textContent = text;
  } catch (error) {
    if (superseded(error)) return;
    $('report-format').value = dialog.format;
    $('dialog-title').textContent = exportTitle(dialog.format);
    showFailure(error);
  }
  $('dialog-save').disabled = false;
}

export function openExportDialog() {
  runAction(async () => {
    const asked = standing('dialog');
    const format = state.settings?.exportFormat ?? 'html';
    const report = reportCalls();
    const text = await answer(asked, report.preview(format));
    const dialog = { report, format, opening: null };
    const stopFollowing = followFiles(() => showFormat(dialog, dialog.format, { keepDestination: true }));
    dialog.opening = openDialog(
      exportTitle(format),
      text,
      exportControls(format),
      () =>
        report.save(
          dialog.format,
          $('include-values').checked,
          $('destination').value,
          $('reviewed').checked,
          $('confirm-values').checked,
        ),
      stopFollowing,
    );
    // A chosen path is for the format it was asked in.
    wireBrowseDestination(
      () => dialog.format,
      () => all(dialog.opening, standing('export-preview')),
    );
    $('dialog-save').textContent = 'Save reviewed report…';
    $('report-format').addEventListener('change', () => showFormat(dialog, $('report-format').value));
    $('include-values').addEventListener('change', () => {
      $('values-warning').hidden = !$('include-values').checked;
      $('confirm-values').checked = false;
    });
  });
}
