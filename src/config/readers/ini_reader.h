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
// Failures: loadIni throws IniError for a header without "]" or without a
// name, a line without "=" or ":", an empty or unclosed key name, and a
// quoted value that never closes; its messages name no line. Pure; safe to
// call from any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/read_error.h"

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
      : ReadError(message), unclosed(unclosedBy) {}
  // For a multi-line value that never closes: the delimiter it waits for
  // ("\"\"\"" or "`"). Only a later line holding it can make the text load.
  std::string unclosed;
};

// Lines end at LF; a CR before the LF is dropped.
IniFile loadIni(std::string_view text);

// Throws exactly what loadIni would, without keeping what it reads.
void checkIni(std::string_view text);

}  // namespace varnel::config
