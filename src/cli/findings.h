// The findings of `varnel-cli check`: every diagnostic of the files read,
// placed on a line and column of a file, plus what a baseline comparison
// finds wrong with each .env file. A finding names a key and never carries a
// value; its message is the core's sentence, whose only argument is a
// format's name, a count or a referenced variable's name.
//
//   std::vector<Finding> found = documentFindings(file->document());
//   sortFindings(found);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/document.h"
#include "views/comparison.h"

namespace varnel::cli {

// The codes check adds to those of the core (config::Code's words).
namespace findingCode {
inline constexpr std::string_view missingKey = "missing baseline key";
inline constexpr std::string_view extraKey = "extra key";
inline constexpr std::string_view accepted = "accepted";
inline constexpr std::string_view unusedSuppression = "unused suppression";
}  // namespace findingCode

struct Finding {
  std::string subject;  // absolute path of the file the finding is about
  std::string shown;    // absolute path of the file it points into; most often the subject
  std::int64_t line = 1, column = 1;
  config::Severity severity = config::Severity::info;
  std::string code;  // a config::Code word or a findingCode
  std::string message;
  std::string key;  // empty for a finding about the whole file
  std::string rule = {};  // a possible secret's rule id ("github-token"); empty for every other finding
};

// Every diagnostic of `doc` but its summary, which says nothing to act on.
// A diagnostic keeps its own line; one without (the post-pass "empty" and
// "secret" warnings) takes the line and column of the entry its key names;
// a finding about the whole file, or about an entry whose place is unknown,
// stands on line 1, column 1.
std::vector<Finding> documentFindings(const config::Document& doc);

// The baseline's rows of an actual file held against its template: a key
// the template has and the file lacks is an error at the template's entry,
// a key only the file has is a warning at its own entry.
// `rows` are baselineRows of the pair, the actual file's cell first;
// `actualShown` is how messages name the actual file.
std::vector<Finding> baselineFindings(const std::string& actualPath, const std::string& templatePath,
                                      std::string_view actualShown, const std::vector<config::Row>& rows);

// By the file pointed into, then line, column, code and key.
void sortFindings(std::vector<Finding>& findings);

// `path` relative to the folder `base` when it lies inside it, else as it is.
std::string relativeInside(const std::string& path, const std::string& base);

}  // namespace varnel::cli
