// The one way a reader stops: it throws ReadError. The parse driver catches it
// and records a single "syntax" diagnostic whose sentence follows the error's
// kind and whose line follows its position; the error's own text is never
// shown to the user and never read to decide anything.
//
//   throw ReadError(ReadFailure::limit, "too many levels");
//   throw ReadError::syntaxAtLine("YAML syntax error", line);
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace varnel::config {

enum class ReadFailure {
  syntax,                 // the format's rules, or a construct the model cannot show
  limit,                  // a structural limit: entries, values, levels, references
  multipleYamlDocuments,  // a YAML stream with more than one document
  yamlMergeKey,           // a YAML "<<" merge key
  yamlTag,                // a YAML scalar tag the reader does not decode; told as a syntax failure
};

class ReadError : public std::runtime_error {
 public:
  ReadError(ReadFailure failure, const std::string& message) : std::runtime_error(message), kind(failure) {}

  // A syntax error found `offset` bytes into the text read.
  static ReadError syntaxAtOffset(const std::string& message, std::size_t offset) {
    ReadError e(ReadFailure::syntax, message);
    e.offset = offset;
    return e;
  }
  // A syntax error on line `line` (from 1).
  static ReadError syntaxAtLine(const std::string& message, std::int64_t line) {
    ReadError e(ReadFailure::syntax, message);
    e.line = line;
    return e;
  }

  ReadFailure kind;
  std::optional<std::size_t> offset;  // where reading stopped, when the reader knows the byte
  std::int64_t line = 0;              // from 1; 0 when not known
};

}  // namespace varnel::config
