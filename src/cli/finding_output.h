// The four forms `varnel-cli check` prints its findings in:
//   text    PATH:LINE:COLUMN: SEVERITY: MESSAGE [CODE] KEY, then the count
//   json    one object: the findings as records, and the counts
//   sarif   SARIF 2.1.0, one rule per code, for code scanning
//   github  workflow commands, which the runner shows as annotations
// Paths are shown relative to the working folder when they lie inside it.
// Paths and keys go through escapeControls wherever a person reads them
// (JSON and SARIF escape them as JSON strings instead), so no key can break
// a line or send a terminal a command.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/check_inputs.h"
#include "cli/findings.h"

namespace varnel::cli {

enum class FindingFormat { text, json, sarif, github };

// From the option's word: "text", "json", "sarif" or "github".
FindingFormat findingFormat(std::string_view word);

struct FindingCounts {
  std::int64_t errors = 0, warnings = 0, infos = 0;
};
FindingCounts countFindings(const std::vector<Finding>& findings);

struct FindingListing {
  const std::vector<Finding>& findings;  // sorted
  std::int64_t files = 0;                // files checked
  std::string workingFolder;             // absolute
  bool colour = false;                   // text only
  SkipCounts skipped = {};               // files and folders a walk passed over
};

// Every code a finding may carry, in the order SARIF lists its rules.
std::vector<std::string_view> findingCodes();

// The whole output in `format`.
std::string formatFindings(FindingFormat format, const FindingListing& listing);

// The runner's escaping of a workflow command's message, and of one of its
// properties, which also escapes the separators ':' and ','.
std::string githubMessage(std::string_view text);
std::string githubProperty(std::string_view text);

}  // namespace varnel::cli
