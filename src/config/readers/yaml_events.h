// The YAML node tree, built from libfyaml's event stream one document at a
// time. Each node knows its kind, its tag in short form ("!!str", "!!int",
// "!custom", ...), its 1-based start line and column and its content in file
// order; an alias points at the very node object its anchor names, so shared
// and cyclic structures stay shared and cyclic.
//
//   YamlStream stream(text);
//   while (auto doc = stream.next()) read(doc->root());
//
// The same stream also hands out its events one at a time (read), for a
// reader that needs no tree.
//
// Failures: next() throws a syntax ReadError, with its line, for a syntax
// error of the parser or an alias whose anchor is not defined. Memory: a
// document stores at most `nodeBudget` nodes (the reader's node limit is
// reached long before it; see the .cpp), so even a 16 MiB file of tiny nodes
// builds a bounded tree.
// Building is iterative, so nesting depth costs no stack.
//
// Thread-safety: a stream and its documents belong to one thread; separate
// streams are independent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <memory_resource>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct fy_parser;
struct fy_diag;
struct fy_event;
struct fy_mark;

namespace varnel::config {

enum class YamlKind : std::uint8_t { sequence, mapping, scalar, alias };

// Texts are views into the input or into their document. Kept small, as a
// document may hold hundreds of thousands.
struct YamlNode {
  YamlKind kind = YamlKind::scalar;
  bool anchored = false;  // an alias may lead back to it
  // Containers only: content beyond what is stored was dropped because the
  // document outgrew the node budget.
  bool truncated = false;
  std::int32_t column = 0;  // from 1, in code points
  std::int32_t line = 0;    // from 1
  std::string_view tag;     // explicit tag, else resolved: see yaml_scalars.h
  std::string_view value;   // scalars: the text after escapes and folding
  // Sequence items, or mapping keys and values alternating.
  std::span<const YamlNode* const> content;
  const YamlNode* target = nullptr;  // aliases: the anchored node
};

class YamlDocument {
 public:
  const YamlNode& root() const { return *root_; }
  std::size_t size() const { return nodes_.size(); }  // nodes stored

 private:
  friend class YamlDocumentBuilder;
  // Nodes, their content and the texts the input does not hold as they are
  // all live here: allocated by moving a pointer, freed at once, without
  // recursion. Declared first, so that it goes last.
  std::unique_ptr<std::pmr::monotonic_buffer_resource> memory_ =
      std::make_unique<std::pmr::monotonic_buffer_resource>();
  std::pmr::deque<YamlNode> nodes_{memory_.get()};  // stable addresses
  const YamlNode* root_ = nullptr;
};

// Whether `text` is a view into `buffer`: libfyaml hands out the input's own
// bytes for most texts and bytes of its own for the rest.
bool liesWithin(std::string_view text, std::string_view buffer);

enum class YamlEventKind {
  documentStart,
  documentEnd,
  streamEnd,
  mappingStart,
  mappingEnd,
  sequenceStart,
  sequenceEnd,
  scalar,
  alias,
  other
};

// One event as the readers see it. Its texts stay valid until the next read.
struct YamlEvent {
  YamlEventKind kind = YamlEventKind::other;
  std::int64_t line = 0;  // where it starts, from 1; the last place known when it has none
  std::int32_t column = 0;
  bool tagged = false;
  std::string_view tag;     // short form ("!!int", "!local"), "!" when non-specific
  std::string_view anchor;  // empty when none
  std::string_view value;   // scalars: the text after escapes and folding; aliases: the anchor named
  bool plain = false;       // scalars written without quotes or block indicator
};

class YamlStream {
 public:
  // More than enough for the reader's limit of 100000 values; see the .cpp.
  static const std::size_t nodeBudget;

  // `text` must outlive the stream and its documents.
  explicit YamlStream(std::string_view text);
  ~YamlStream();

  // The next document, or nothing at the end of the stream.
  std::optional<YamlDocument> next();

  // Whether another document follows, read only up to its start: nothing of
  // it is built, and next() then builds it. Throws like next().
  bool anotherDocument();

  // The next event into `event`; false after the last. Throws like next(),
  // for a syntax error only.
  bool read(YamlEvent& event);

 private:
  [[noreturn]] void fail();
  bool afterIndicator(fy_event& event, const fy_mark& mark) const;

  struct Release {
    void operator()(fy_diag* diag) const;
    void operator()(fy_parser* parser) const;
  };
  // Declared in this order so that the parser goes before its diagnostics.
  std::unique_ptr<fy_diag, Release> diag_;
  std::unique_ptr<fy_parser, Release> parser_;
  fy_event* event_ = nullptr;  // the one read last, holding its texts
  std::string_view input_;
  std::string tag_;            // the short form of the last tag, when it had to be made
  std::int64_t lastLine_ = 0;  // of the last event with a position
  std::int32_t lastColumn_ = 0;
  bool documentBegun_ = false;  // anotherDocument read the start of the next one
};

}  // namespace varnel::config
