/*
 * Reads, writes and applies the file of accepted findings. A fingerprint is built by escaping
 * three parts, the file relative to a folder, the code and the key, and joining them with tabs.
 * acceptedText and hideAccepted both take that folder from the accepted file's own path, so a list
 * written to one folder only matches when it is read from that same folder. readAccepted keeps
 * every line's number, so hideAccepted can place its "no longer occurs" infos on the line that
 * caused them.
 */
#include "cli/accepted_findings.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <unordered_set>

#include "model/text.h"

namespace varnel::cli {

namespace {

// Each header line starts with '#', so readAccepted skips it when the file is read back.
constexpr std::string_view header =
    "# Findings accepted by varnel-cli check, hidden while they remain.\n"
    "# One a line: the file (relative to this file's folder), the code and the key, separated by tabs.\n"
    "# Delete a line to see its finding again.\n";

// Backslashes are doubled before controls are escaped, and a tab or newline in a part is escaped,
// so a stored fingerprint always has exactly two raw tabs; a key "a\b" is stored as "a\\b".
std::string escapedPart(std::string_view text) {
  std::string doubled;
  for (const char c : text) {
    if (c == '\\') doubled.push_back('\\');
    doubled.push_back(c);
  }
  return config::escapeControls(doubled);
}

// For "/repo/.varnel-accepted" this gives "/repo".
std::string folderOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

std::size_t tabs(std::string_view line) { return std::size_t(std::count(line.begin(), line.end(), '\t')); }

// readAccepted guarantees exactly two tabs, so both finds succeed. For "app/.env\tempty\tDB_HOST",
// file is "app/.env", code "empty", and the key "DB_HOST" becomes the finding's key; file and code
// appear in their escaped form.
Finding noLongerOccurs(const Accepted& accepted, const Accepted::Line& line) {
  const std::string_view fp = line.fingerprint;
  const std::size_t first = fp.find('\t'), second = fp.find('\t', first + 1);
  const std::string file(fp.substr(0, first)), code(fp.substr(first + 1, second - first - 1));
  return Finding{accepted.path,
                 accepted.path,
                 line.number,
                 1,
                 config::Severity::info,
                 std::string(findingCode::accepted),
                 "Accepted " + code + " finding in " + file + " no longer occurs.",
                 std::string(fp.substr(second + 1))};
}

}  // namespace

// The first part of a fingerprint: the file, relative to `folder`.
std::string fileField(const std::string& path, const std::string& folder) {
  // lexically_relative works on the text alone and touches no file; "/repo/app/.env" against
  // "/repo" gives "app/.env".
  return escapedPart(std::filesystem::path(path).lexically_relative(folder).string());
}

std::string fingerprint(const Finding& finding, const std::string& folder) {
  // The file part comes from the finding's subject, not from the path it is reported at.
  return fileField(finding.subject, folder) + '\t' + escapedPart(finding.code) + '\t' + escapedPart(finding.key);
}

std::string acceptedText(const std::vector<Finding>& findings, const std::string& path) {
  const std::string folder = folderOf(path);
  std::set<std::string> distinct;
  // The std::set drops repeated fingerprints, such as several findings of one code on one key, and
  // orders the rest byte by byte.
  for (const Finding& f : findings) distinct.insert(fingerprint(f, folder));
  std::string text(header);
  for (const std::string& fp : distinct) text += fp + '\n';
  return text;
}

Accepted readAccepted(const std::string& path) {
  // Binary mode keeps a '\r', which is stripped below, so files with CRLF endings read the same.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw AcceptedError("cannot read " + path + ": " + std::strerror(errno));
  Accepted accepted{path, {}};
  std::string line;
  // Skipped lines are counted too, so `number` is the line an editor shows.
  for (std::int64_t number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // isBlank is tested first, so front() is never called on an empty line.
    if (config::isBlank(line) || line.front() == '#') continue;
    // One tab too few or too many is an error rather than a silent mismatch.
    if (tabs(line) != 2)
      throw AcceptedError(path + ":" + std::to_string(number) +
                          ": not a fingerprint (file, code and key, separated by tabs)");
    accepted.lines.push_back({line, number});
  }
  // bad() tells a failed read apart from the normal end of file that stops getline.
  if (in.bad()) throw AcceptedError("cannot read " + path + ": " + std::strerror(errno));
  return accepted;
}

void hideAccepted(std::vector<Finding>& findings, const Accepted& accepted, const std::vector<std::string>& checked) {
  const std::string folder = folderOf(accepted.path);
  std::unordered_set<std::string> checkedFields;
  // Checked files are made relative to the same folder and escaped the same way, so they compare
  // directly with a line's first field.
  for (const std::string& path : checked) checkedFields.insert(fileField(path, folder));
  std::unordered_set<std::string> listed, seen;
  for (const Accepted::Line& line : accepted.lines) listed.insert(line.fingerprint);
  // Every finding with a listed fingerprint is removed, duplicates included; `seen` records which
  // lines matched.
  std::erase_if(findings, [&](const Finding& f) {
    std::string fp = fingerprint(f, folder);
    if (!listed.contains(fp)) return false;
    seen.insert(std::move(fp));
    return true;
  });
  // A fingerprint listed twice yields one info, at its first line.
  std::unordered_set<std::string> reported;
  for (const Accepted::Line& line : accepted.lines) {
    const std::string_view file = std::string_view(line.fingerprint).substr(0, line.fingerprint.find('\t'));
    // A file left out of this run may well still have its finding.
    if (!checkedFields.contains(std::string(file))) continue;
    if (!seen.contains(line.fingerprint) && reported.insert(line.fingerprint).second) {
      findings.push_back(noLongerOccurs(accepted, line));
    }
  }
}

}  // namespace varnel::cli
