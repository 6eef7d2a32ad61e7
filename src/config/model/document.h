// The parsed form of one configuration file.
//
// A Document is built by exactly one thread: Parse creates it, one reader
// fills it through Add and Issue, and the driver's post-pass closes it. Once
// handed to the workspace it is never changed again, so any number of
// threads may read it. It is the parse result only: the ID the workspace
// knows it by and the index the views read are kept beside it, in the
// workspace's record of the loaded file.
//
//   Document doc = Parse("/etc/app/config.json", bytes);
//   for (const Entry& e : doc.Entries) ...
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/failure.h"
#include "model/generic_value.h"
#include "model/messages.h"
#include "model/text_store.h"

namespace varnel::config {

// One normalized key path. Its texts are views into the storage of the
// document it belongs to: copy an Entry freely, but not past its document.
struct Entry {
  std::string_view Key;    // unique within a document
  std::string_view Value;  // text form; "%d items" for "object" and "array"
  std::int32_t Depth = 0;
  ValueType Type = ValueType::absent;
  bool Secret = false;
  bool Empty = false;
  std::int32_t Line = 0;    // of the key that defines it, from 1; 0 when unknown
  std::int32_t Column = 0;  // of that key's first character, in code points from 1
  bool operator==(const Entry&) const = default;
};

// Where the key that defines an entry stands: line from 1, column in code
// points from 1; 0 when unknown.
struct KeyPlace {
  std::int32_t Line = 0;
  std::int32_t Column = 0;
};

// One finding about a file. Its texts are views like an Entry's; the
// sentence is its message with the argument filled in (see Sentence).
struct Diagnostic {
  config::Severity Severity = config::Severity::info;
  config::Code Code = config::Code::summary;
  config::Message Message = config::Message::summary;
  std::string_view Key;       // empty for a finding about the whole file
  std::int64_t Line = 0;      // from 1; 0 when unknown
  std::string_view Argument;  // what the message names, when it names something
  // Reference findings: the referenced name; empty for any other finding.
  std::string_view Reference() const;
  std::string Sentence() const { return config::Sentence(Message, Argument); }
  bool operator==(const Diagnostic&) const = default;
};

// The per-file figures the interface lists.
struct Summary {
  std::string ID, Name, Path, Format;
  bool Valid = true;
  std::int64_t Keys = 0, Errors = 0, Warnings = 0, Empty = 0, Secrets = 0;
  config::Failure Failure = config::Failure::none;
  bool operator==(const Summary&) const = default;
};

// One assignment line, or one run of blank or of comment lines, of a .env
// file: what the example generator walks. The reader records only a name's
// first assignment, since the example writes each name once, where it first
// appears.
struct EnvLine {
  std::string_view Key;    // the assignment's name; empty for a run of blank or comment lines
  std::int32_t Line = 0;   // the first line
  std::int32_t Count = 1;  // lines in the run; 1 for an assignment
  bool Comment = false;    // a run of comment lines
  bool operator==(const EnvLine&) const = default;
};


struct Document {
  std::int64_t SourceBytes = 0;  // bytes handed to Parse, byte-order mark included
  std::string Name;
  std::string Path;
  std::string Format;
  bool Valid = true;
  std::vector<Entry> Entries;
  std::vector<Diagnostic> Diagnostics;
  std::vector<EnvLine> EnvLines;  // .env only

  Document() = default;
  Document(Document&&) noexcept = default;
  Document& operator=(Document&&) noexcept = default;
  // A copy holds its own copies of the texts.
  Document(const Document& other);
  Document& operator=(const Document& other);

  // Appends one entry; the texts are copied. Throws ReadError("configuration
  // exceeds 100000 normalized entries") when the document is full; nothing is
  // appended then.
  void Add(std::string_view key, ValueType type, std::string_view value, std::int64_t depth, KeyPlace place = {});

  // Replaces an entry's value, and its Empty and Secret marks with it.
  void SetValue(Entry& entry, std::string_view value);

  // Appends one diagnostic; an error makes the document invalid. The texts
  // are copied unless the document holds them already (an entry's key).
  void Issue(config::Severity severity, config::Code code, std::string_view key, std::int64_t line,
             config::Message message, std::string_view argument = {});

  // Records one line for the example generator (see EnvLine): an assignment
  // of `key`, or a blank or comment line when `key` is empty.
  void AddEnvLine(std::string_view key, std::int64_t line, bool comment = false);

  // Flattens a generic value tree into entries, depth first. Throws ReadError
  // at the depth limit ("structure exceeds 64 levels") or the entry limit;
  // entries added before that stay. The tree is consumed.
  void Normalize(GenericValue value);

  // A view of `text` held by the document (see TextStore::keep).
  std::string_view Keep(std::string_view text) { return texts_.keep(text); }

  // The per-file figures, listed under the ID the workspace gave the file.
  config::Summary Summary(std::string id) const;

 private:
  void normalize(GenericValue& value, std::string& path, std::int64_t depth);

  TextStore texts_;
};

// Eight U+2022 bullets: what a hidden value reads.
inline constexpr std::string_view maskText = "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022";

// The masking rule of every view and report: unless reveal is set, a copy of
// the entry whose value is maskText, except for containers and empty values.
Entry Visible(const Entry& entry, bool reveal);

}  // namespace varnel::config
