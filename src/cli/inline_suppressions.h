// Inline suppressions of `varnel-cli check` in the formats that have
// comments (.env, YAML, TOML, INI):
//
//   API_TOKEN=abc  # varnel: ignore            every finding on this line
//   # varnel: ignore[secret,empty]             these codes, on the next line
//   API_TOKEN=
//
// A comment at the end of a key's line covers that line; one alone on its
// line covers the line after it. A suppression that hides nothing is
// reported as an info at its own line, as an accepted finding that no
// longer occurs is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/findings.h"

namespace varnel::cli {

struct Suppression {
  std::int64_t line = 0;    // of the comment, from 1
  std::int64_t covers = 0;  // the line whose findings it hides
  std::vector<std::string> codes;  // none: every code
};

// The suppressions of a file's text in `format` ("env", "yaml", "toml",
// "ini"; none for "json"). Codes that name nothing are kept as written and
// so hide nothing.
std::vector<Suppression> findSuppressions(std::string_view text, std::string_view format);

// The same, of the file at `path` as the check read it; none when it cannot
// be read again.
std::vector<Suppression> readSuppressions(const std::string& path, std::string_view format);

// Removes the findings about `path` that a suppression covers, and appends
// an info for each suppression that covered none.
void applySuppressions(std::vector<Finding>& findings, const std::string& path,
                       const std::vector<Suppression>& suppressions);

}  // namespace varnel::cli
