// The parsed form of one configuration file.
//
// A Document is built by exactly one thread: Parse creates it, one reader
// fills it through Add and Issue, and the driver's post-pass closes it. Once
// handed to the workspace it is shared as `std::shared_ptr<const Document>`
// and never changed again, so any number of threads may read it.
//
//   Document doc = Parse("/etc/app/config.json", bytes);
//   for (const Entry& e : doc.Entries) ...
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/generic_value.h"

namespace varnel::config {

// One normalized key path.
struct Entry {
  std::string Key;    // unique within a document
  std::string Type;   // "null", "string", "boolean", "number", "datetime", ...
  std::string Value;  // text form; "%d items" for "object" and "array"
  bool Secret = false;
  bool Empty = false;
  std::int64_t Depth = 0;
  bool operator==(const Entry&) const = default;
};

// One finding about a file.
struct Diagnostic {
  std::string Severity;  // "error", "warning" or "info"
  std::string Code;
  std::string Key;        // empty for a finding about the whole file
  std::int64_t Line = 0;  // from 1; 0 when unknown
  std::string Message;
  std::string Reference;  // reference findings: the referenced name
  bool operator==(const Diagnostic&) const = default;
};

// The per-file figures the interface lists.
struct Summary {
  std::string ID, Name, Path, Format;
  bool Valid = true;
  std::int64_t Keys = 0, Errors = 0, Warnings = 0, Empty = 0, Secrets = 0;
  bool operator==(const Summary&) const = default;
};

// One blank, comment or assignment line of a .env file, for the example
// generator: a comment keeps its whole text, an assignment only its name.
struct EnvLine {
  std::string Comment;
  std::string Key;
  std::int64_t Line = 0;
  bool operator==(const EnvLine&) const = default;
};

// One $NAME or ${NAME} in a .env value; offsets count bytes of the raw value
// text after the "=", an opening quote included.
struct EnvReference {
  std::string Name;
  std::int64_t Line = 0;
  std::int64_t Start = 0;
  std::int64_t End = 0;
  bool operator==(const EnvReference&) const = default;
};

// A .env value prepared for expansion: every reference replaced by a token
// that cannot occur in the file.
struct EnvExpression {
  std::string value;
  std::map<std::string, std::string> tokens;  // token -> referenced name
};

struct ViewIndex;  // view_index.h

struct Document {
  // .env only: filled by the reader, dropped once references are diagnosed.
  std::optional<std::map<std::string, EnvExpression>> envExpressions;
  // .env only: each variable's references (of its last assignment).
  std::map<std::string, std::vector<EnvReference>> EnvReferences;
  std::int64_t nodes = 0;        // values read so far by the JSON/YAML reader
  std::int64_t SourceBytes = 0;  // bytes handed to Parse, byte-order mark included
  std::string ID;                // set by the workspace when the document is added
  std::string Name;
  std::string Path;
  std::string Format;
  bool Valid = true;
  std::vector<Entry> Entries;
  std::vector<Diagnostic> Diagnostics;
  std::vector<EnvLine> EnvLines;  // .env only
  // What the views precompute, set by indexForViews once the document is
  // complete; views build it per call when it is absent. Never serialized.
  std::shared_ptr<const ViewIndex> viewIndex;

  // Appends one entry. Throws ReadError("configuration exceeds 100000
  // normalized entries") when the document is full; nothing is appended then.
  void Add(std::string key, std::string type, std::string value, std::int64_t depth);

  // Appends one diagnostic; an "error" makes the document invalid.
  void Issue(std::string_view severity, std::string_view code, std::string key, std::int64_t line, std::string message);

  // Flattens a generic value tree into entries, depth first. Throws ReadError
  // at the depth limit ("structure exceeds 64 levels") or the entry limit;
  // entries added before that stay. The tree is consumed: its texts move into
  // the entries.
  void Normalize(GenericValue value, std::string path, std::int64_t depth);

  config::Summary Summary() const;
};

using SharedDocument = std::shared_ptr<const Document>;

// Eight U+2022 bullets: what a hidden value reads.
inline constexpr std::string_view maskText = "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022";

// The masking rule of every view and report: unless reveal is set, a copy of
// the entry whose value is maskText, except for containers and empty values.
Entry Visible(const Entry& entry, bool reveal);

}  // namespace varnel::config
