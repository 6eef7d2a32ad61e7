/*
 * Turns one input into a FileReport for the check command's pool. checkFile first decides whether
 * a large file should be left for the calling thread, then reads the document from disk, or from
 * standard input's bytes, which it takes over. findingsOf gathers diagnostics, adds template
 * comparisons, drops what inline suppressions hide, then drops what the tuning leaves out.
 */
#include "cli/check_file.h"

#include <sys/stat.h>

#include "app/source_file.h"
#include "cli/inline_suppressions.h"
#include "model/text.h"
#include "views/baseline.h"

namespace varnel::cli {

namespace {

bool large(const std::string& path) {
  struct stat info {};
  // When stat fails, the file counts as small, so it is read now and the read error becomes a
  // finding.
  return ::stat(path.c_str(), &info) == 0 && info.st_size > largeFileBytes;
}

bool unread(const config::Document& doc) {
  for (const config::Diagnostic& d : doc.Diagnostics) {
    // Any one read diagnostic marks the file unread, which check turns into exit status 2.
    if (d.Code == config::Code::read) return true;
  }
  return false;
}

// A file that does not parse has nothing to compare; its errors say so.
std::vector<Finding> againstTemplate(const config::Document& doc, const CheckSetup& setup) {
  const app::LoadedFile& templ = *setup.baseline;
  // Only a valid .env file is compared, and never the template with itself.
  if (doc.Format != "env" || !doc.Valid || doc.Path == templ.document().Path) return {};
  // The index is built for this document alone and released with it.
  const std::shared_ptr<const config::ViewIndex> index = config::buildViewIndex(doc);
  const config::BaselineRows rows = config::baselineRows({"", doc, *index}, templ.indexed());
  return baselineFindings(doc.Path, templ.document().Path,
                          config::escapeControls(relativeInside(doc.Path, setup.workingFolder)), rows.rows);
}

}  // namespace

std::vector<Finding> findingsOf(const config::Document& doc, const CheckSetup& setup, bool standardInput) {
  std::vector<Finding> found = documentFindings(doc);
  if (setup.baseline) {
    const std::vector<Finding> baseline = againstTemplate(doc, setup);
    found.insert(found.end(), baseline.begin(), baseline.end());
  }
  // Suppressions come from reading the file again for its comments, which standard input cannot
  // offer.
  if (!standardInput) applySuppressions(found, doc.Path, readSuppressions(doc.Path, doc.Format));
  // The tuning filter runs last, so it also drops whatever infos the suppression step added.
  std::erase_if(found, [&](const Finding& f) { return !setup.tuning.choice.keeps(f); });
  return found;
}

FileReport checkFile(const CheckInput& input, const CheckSetup& setup, std::optional<config::ByteBlock>& stdinBytes,
                     bool mayDefer) {
  // No findings, not unread, deferred: checkAll checks it again on its own thread.
  if (mayDefer && !input.standardInput && large(input.path)) return FileReport{{}, false, true};
  const config::Document doc = input.standardInput
                                   ? app::documentOf(input.path, std::move(stdinBytes), setup.reading)
                                   : app::readDocument(input.path, setup.reading);
  return FileReport{findingsOf(doc, setup, input.standardInput), unread(doc), false,
                    doc.ExtendedReads && !setup.reading.extended};
}

}  // namespace varnel::cli
