/*
 * Maps code words to the codes of findingCodes. FindingChoice::keeps then decides whether a
 * finding survives --select, --ignore and the path-scoped ignores.
 */
#include "cli/finding_choice.h"

#include <algorithm>

#include "cli/comma_list.h"
#include "cli/finding_output.h"
#include "cli/path_glob.h"

namespace varnel::cli {

namespace {

bool holds(const std::vector<std::string>& codes, std::string_view code) {
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

bool ignoredThere(const PathIgnore& rule, const Finding& f) {
  if (!holds(rule.codes, f.code)) return false;
  if (rule.paths.empty()) return true;
  const std::string relative = relativeInside(f.subject, rule.base);
  if (relative == f.subject && !rule.base.empty()) return false;  // outside the folder
  return std::any_of(rule.paths.begin(), rule.paths.end(),
                     [&](const std::string& glob) { return pathGlobMatch(glob, relative); });
}

}  // namespace

std::string findingCodeOf(std::string_view word) {
  std::string code(word);
  // Hyphens and underscores become spaces, so "unresolved-reference" and "unresolved_reference"
  // both find "unresolved reference"; the word is also tried unchanged.
  std::replace_if(code.begin(), code.end(), [](char c) { return c == '-' || c == '_'; }, ' ');
  for (const std::string_view known : findingCodes()) {
    // "env_expression" keeps its underscore: it is the code's own word.
    if (known == word || known == code) return std::string(known);
  }
  throw CodeError("unknown finding code \"" + std::string(word) + "\"");
}

std::vector<std::string> parseCodes(std::string_view words) {
  std::vector<std::string> codes;
  for (const std::string& word : splitCommas(words)) codes.push_back(findingCodeOf(word));
  return codes;
}

bool FindingChoice::keeps(const Finding& f) const {
  // An empty select keeps every code. The ignore list and each path rule are applied after it, so
  // a code that is both selected and ignored is dropped.
  if (!select.empty() && !holds(select, f.code)) return false;
  if (holds(ignore, f.code)) return false;
  return std::none_of(pathIgnores.begin(), pathIgnores.end(), [&](const PathIgnore& r) { return ignoredThere(r, f); });
}

}  // namespace varnel::cli
