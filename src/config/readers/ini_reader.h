// The INI reader component: text in, sections of named values out. It decides
// every INI name and value the user sees, by these rules:
//
// - Leading white space is ignored, empty lines are skipped, and a line
//   starting with "#" or ";" is a comment.
// - "[name]" opens a section named by the text between "[" and the last "]",
//   exactly as written. A section name may appear any number of times; each
//   header opens a section of its own. Keys before the first header belong to
//   the implicit section "DEFAULT", which always comes first.
// - Any other line assigns a value: the key runs to the first "=" or ":" and
//   is trimmed, unless it is quoted with ", ` or """ (then it may hold "=" and
//   ":"). A key "-" is named "#1", "#2", ... in the order met in one load.
// - A value opening with """ (or `) runs to the last """ (or `) of its line,
//   or of the first later line holding one, line breaks included. Otherwise
//   it is trimmed; a trailing backslash joins the next line, trimmed; else an
//   inline comment starts at the first " #" (or, without one, " ;"), and one
//   pair of enclosing quotes (' or ") that occurs nowhere else is dropped.
// - A key assigned twice in one section keeps the later value.
//
// IniLines reads a text by these rules one line at a time, for the loader
// and for parseINI, which walks the same lines once to number them.
//
// The extended reading (Reading::extended, for parseINI) reads as Python's
// configparser does two things these rules refuse or read otherwise:
// - a line more indented than the assignment before it continues that
//   value (unless quotes or a backslash already continued it): the value's
//   lines, each trimmed, joined with a line feed; blank lines between stay
//   as empty lines, comment lines are passed over, blank lines at the end
//   are dropped. So "classifiers =" followed by two indented lines A and B
//   is "\nA\nB", and an indented "b = 2" under "a = 1" is part of a's value;
// - a line with no "=" or ":" is a key with the empty value.
// Section names stay exactly as written in either reading, so the "[*.md]"
// sections of .editorconfig make the bracketed key path ["*.md"].
//
// Failures: loadIni throws IniError for a header without "]" or without a
// name, a line without "=" or ":", an empty or unclosed key name, and a
// quoted value that never closes; its messages name no line. Pure; safe to
// call from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/read_error.h"
#include "readers/reading.h"

namespace varnel::config {

struct IniKey {
  std::string name;
  std::string value;
};

struct IniSection {
  std::string name;
  std::vector<IniKey> keys;  // in order of first assignment
};

struct IniFile {
  std::vector<IniSection> sections;  // "DEFAULT" first, then one per header
};

class IniError : public ReadError {
 public:
  explicit IniError(const std::string& message, std::string_view unclosedBy = {})
      : ReadError(ReadFailure::syntax, message), unclosed(unclosedBy) {}
  // For a multi-line value that never closes: the delimiter it waits for
  // ("\"\"\"" or "`"). Only a later line holding it can make the text load.
  std::string unclosed;
};

// Lines end at LF; a CR before the LF is dropped.
IniFile loadIni(std::string_view text);

// The lines of an INI text, numbered from 1, read by the rules above.
class IniLines {
 public:
  explicit IniLines(std::string_view text, Reading reading = Reading::specified) : text_(text), reading_(reading) {}

  enum class Kind { skipped, header, assignment };
  struct Line {
    Kind kind = Kind::skipped;
    std::string_view raw;   // the line as written, without its line end
    std::string_view name;  // header: the section name; assignment: the key name as written
    std::size_t keyAt = 0;  // assignment: where in `raw` the key starts, its quote included
    // assignment: the value, over as many lines as it takes; a view of the
    // text, or of the reader's own storage until the next assignment is read
    std::string_view value;
    std::int64_t number = 0;
  };

  // Reads the next line, and for an assignment the lines its value takes.
  // False at the end of the text.
  bool next(Line& out);

  // Whether another line follows the last one read.
  bool more() const { return !done_; }

  // The last line read, a value's own lines included.
  std::string_view lastLine() const { return last_; }

 private:
  bool take(std::string_view& line);
  std::string_view peek() const;  // the next line, not taken; only while more()
  std::string_view indentedContinuation(std::string_view raw, std::string_view value);
  std::string_view quotedValue(std::string_view tail, std::string_view quote);
  std::string_view continuedValue(std::string_view first);
  std::string_view readValue(std::string_view rest);

  std::string_view text_;
  Reading reading_;
  std::size_t at_ = 0;
  std::int64_t number_ = 0;
  std::string_view last_;
  bool done_ = false;
  std::string joined_;  // a value that is not a view of the text
};

}  // namespace varnel::config
