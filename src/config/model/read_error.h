// The one way a reader stops: it throws ReadError. The parse driver catches it
// and records a single "syntax" diagnostic, so a reader's own text is never
// shown to the user; only its kind, offset and line are used to place it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace varnel::config {

class ReadError : public std::runtime_error {
 public:
  enum class Kind {
    plain,       // a reader's own rule; the line, if any, is read from the text
    jsonSyntax,  // the JSON tokenizer; offset is where reading stopped
    tomlDecode,  // the TOML decoder; line is where the problem was found
  };

  explicit ReadError(const std::string& message) : std::runtime_error(message) {}
  static ReadError jsonSyntax(const std::string& message, std::size_t offset) {
    ReadError e(message);
    e.kind = Kind::jsonSyntax;
    e.offset = offset;
    return e;
  }
  static ReadError tomlDecode(const std::string& message, std::int64_t line) {
    ReadError e(message);
    e.kind = Kind::tomlDecode;
    e.line = line;
    return e;
  }

  Kind kind = Kind::plain;
  std::size_t offset = 0;
  std::int64_t line = 0;
};

}  // namespace varnel::config
