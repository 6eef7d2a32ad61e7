// Accepted findings: a plain-text file of fingerprints, one a line, that
// `varnel-cli check` hides, so that a build fails only on what is new. A
// fingerprint is the file's path relative to the folder of the accepted
// file, the code and the key path, separated by tabs; it holds no value and
// no line, so it survives edits that move a key. Backslashes are doubled and
// control characters escaped in each part, so that no key can add a field
// or a line.
//
//   Accepted accepted = readAccepted("/repo/.varnel-accepted");
//   hideAccepted(findings, accepted, checkedPaths);
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/findings.h"

namespace varnel::cli {

class AcceptedError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Accepted {
  std::string path;  // absolute
  struct Line {
    std::string fingerprint;
    std::int64_t number = 0;
  };
  std::vector<Line> lines;
};

// The fingerprint of `finding`, its file taken relative to `folder`.
std::string fingerprint(const Finding& finding, const std::string& folder);

// The whole file for `findings`, to be written to `path`: the header, then
// each distinct fingerprint once, in byte order.
std::string acceptedText(const std::vector<Finding>& findings, const std::string& path);

// Reads the file at `path` (absolute); blank lines and lines that start with
// '#' are skipped. Throws AcceptedError when it cannot be read or a line is
// no fingerprint.
Accepted readAccepted(const std::string& path);

// Removes every finding the file lists and appends an info, at the file's
// line, for each fingerprint of a file among `checked` (absolute paths of
// the files read) that matched none. Fingerprints of other files say
// nothing: a run over some files only (a pre-commit hook's staged files)
// cannot tell whether theirs still occur.
void hideAccepted(std::vector<Finding>& findings, const Accepted& accepted, const std::vector<std::string>& checked);

}  // namespace varnel::cli
