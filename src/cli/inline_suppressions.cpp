/*
 * Finds "varnel: ignore" comments in a file's text, records which line each one covers and which
 * codes it names, and then removes the findings they cover. findSuppressions scans the text line
 * by line with an RE2 pattern chosen by format, and readSuppressions reads the file again within
 * the size limit before scanning it. applySuppressions then filters one file's findings against
 * those suppressions and appends an info finding for each suppression that hid nothing.
 */
#include "cli/inline_suppressions.h"

#include <re2/re2.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "cli/comma_list.h"
#include "cli/finding_choice.h"
#include "model/limits.h"
#include "model/text.h"

namespace varnel::cli {

namespace {

// The comment must stand at the start of the line or after white space, so a
// "#" inside a value ("a#b") never starts one.
const RE2& marker(bool semicolons) {
  // Capture group 1 is the bracketed code list. Without brackets it stays empty, which codesOf
  // reads as every code. The trailing \s*$ means nothing may follow the marker.
  static const RE2 hashes(R"((?:^|\s)#\s*varnel:\s*ignore(?:\[([^\]]*)\])?\s*$)");
  // INI also allows ";" comments, so only this pattern accepts either sign.
  static const RE2 both(R"((?:^|\s)[#;]\s*varnel:\s*ignore(?:\[([^\]]*)\])?\s*$)");
  return semicolons ? both : hashes;
}

std::vector<std::string> codesOf(std::string_view listed) {
  std::vector<std::string> codes;
  // Both no brackets and empty brackets give an empty list, which covers every code.
  if (config::trimSpace(listed).empty()) return codes;
  for (const std::string& word : splitCommas(listed)) {
    const std::string trimmed(config::trimSpace(word));
    try {
      codes.push_back(findingCodeOf(trimmed));
    } catch (const CodeError&) {
      // A word that names no code is kept exactly as typed and is compared verbatim against
      // finding codes.
      codes.push_back(trimmed);
    }
  }
  return codes;
}

bool covers(const Suppression& s, const Finding& f, const std::string& path) {
  // A suppression covers one exact line of the file the finding points into (shown), not the file
  // it is about.
  if (f.shown != path || f.line != s.covers) return false;
  return s.codes.empty() || std::find(s.codes.begin(), s.codes.end(), f.code) != s.codes.end();
}

}  // namespace

std::vector<Suppression> findSuppressions(std::string_view text, std::string_view format) {
  std::vector<Suppression> found;
  // Any other format, such as "json", has no comments, so it yields no suppressions.
  if (format != "env" && format != "yaml" && format != "toml" && format != "ini") return found;
  const RE2& pattern = marker(format == "ini");
  std::int64_t number = 0;
  for (bool more = true; more; ) {
    ++number;
    // Worked out before the line is consumed, so a last line without "\n" is still scanned. A
    // trailing "\n" leaves an empty final line, which cannot match.
    more = text.find('\n') != std::string_view::npos;
    const std::size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    re2::StringPiece listed;
    const re2::StringPiece input(line.data(), line.size());
    if (!RE2::PartialMatch(input, pattern, &listed)) continue;
    const bool alone = config::trimSpace(line).front() == '#' || config::trimSpace(line).front() == ';';
    found.push_back({number, alone ? number + 1 : number, codesOf(std::string_view(listed.data(), listed.size()))});
  }
  return found;
}

std::vector<Suppression> readSuppressions(const std::string& path, std::string_view format) {
  std::error_code failed;
  // The error_code overload reports failure instead of throwing.
  const std::uintmax_t size = std::filesystem::file_size(path, failed);
  // A file too large to be read has no findings to hide but its own.
  if (failed || size > config::limits::fileBytes) return {};
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return findSuppressions(text.str(), format);
}

void applySuppressions(std::vector<Finding>& findings, const std::string& path,
                       const std::vector<Suppression>& suppressions) {
  // One flag per suppression, recording whether it hid at least one finding.
  std::vector<bool> used(suppressions.size(), false);
  std::erase_if(findings, [&](const Finding& f) {
    bool hidden = false;
    for (std::size_t i = 0; i < suppressions.size(); ++i) {
      // The loop does not stop at the first match, so every suppression that covers a finding is
      // marked used, not only the first.
      if (covers(suppressions[i], f, path)) hidden = used[i] = true;
    }
    return hidden;
  });
  for (std::size_t i = 0; i < suppressions.size(); ++i) {
    if (used[i]) continue;
    // Each unused suppression is reported at its comment's own line, column 1, with no key.
    findings.push_back(Finding{path, path, suppressions[i].line, 1, config::Severity::info,
                               std::string(findingCode::unusedSuppression), "Suppression hides no finding.", ""});
  }
}

}  // namespace varnel::cli
