/*
 * Checks the node tree that YamlStream builds from parser events. It covers the tag resolved for
 * each scalar and collection, node kinds, source lines and content order, alias targets, error
 * messages that name a line, how many documents a stream yields, and the node budget and nesting
 * limits. Only wraps a text that must hold exactly one document. It owns that text because the
 * nodes view it. failure reads a whole stream and turns a ReadError into its message plus its
 * line.
 */
#include "readers/yaml_events.h"

#include <gtest/gtest.h>

#include "model/read_error.h"

namespace varnel::config {
namespace {

// A one-document stream, kept with the text its nodes view.
struct Only {
  // The stream is built over the member text, not the moved-from argument, because the nodes keep
  // views into it. A second call to next must then find no further document.
  explicit Only(std::string yaml) : text(std::move(yaml)) {
    YamlStream stream(text);
    doc = stream.next();
    EXPECT_TRUE(doc.has_value()) << text;
    EXPECT_FALSE(stream.next().has_value()) << text;
  }
  const YamlNode& root() const { return doc->root(); }

  const std::string text;
  std::optional<YamlDocument> doc;
};

// The value node of the first pair of a top-level mapping.
const YamlNode& firstValue(const Only& only) { return *only.root().content[1]; }

TEST(YamlEvents, TagsOfScalarsAndCollections) {
  struct Case {
    std::string text, tag;
  };
  // Plain "12" resolves to !!int, while quoted, block and "!"-tagged forms give !!str. A verbatim
  // tag is shortened to the !! form. A %TAG that redefines !! yields the full tag, while a custom
  // handle mapped to the standard prefix shortens back to !!float. Only a plain "<<" becomes
  // !!merge, and an empty value is !!null.
  const std::vector<Case> cases = {
      {"k: 12", "!!int"},
      {"k: '12'", "!!str"},
      {"k: \"true\"", "!!str"},
      {"k: |\n  12\n", "!!str"},
      {"k: >\n  12\n", "!!str"},
      {"k: !!str 12", "!!str"},
      {"k: ! 12", "!!str"},
      {"k: !<tag:yaml.org,2002:int> '12'", "!!int"},
      {"k: !custom 12", "!custom"},
      {"k: !!binary AAAA", "!!binary"},
      {"%TAG !! tag:example.com,2000:\n---\nk: !!int 12", "tag:example.com,2000:int"},
      {"%TAG !e! tag:yaml.org,2002:\n---\nk: !e!float 12", "!!float"},
      {"k: <<", "!!merge"},
      {"k: '<<'", "!!str"},
      {"k:", "!!null"},
      {"k: {a: 1}", "!!map"},
      {"k: [1]", "!!seq"},
      {"k: !!set {a: 1}", "!!set"},
      {"k: !local [1]", "!local"},
  };
  for (const auto& c : cases) EXPECT_EQ(firstValue(Only(c.text)).tag, c.tag) << c.text;
}

TEST(YamlEvents, KindsLinesAndContentInFileOrder) {
  const Only doc("b: 1\na:\n  - x\n  - 'y'\n# comment\nc: {d: e}\n");
  const YamlNode& root = doc.root();
  ASSERT_EQ(root.kind, YamlKind::mapping);
  // A mapping holds keys and values alternately, so three pairs make six nodes, with the keys at
  // even indices.
  ASSERT_EQ(root.content.size(), 6u);
  std::vector<std::string> keys;
  for (std::size_t i = 0; i < root.content.size(); i += 2) keys.emplace_back(root.content[i]->value);
  EXPECT_EQ(keys, (std::vector<std::string>{"b", "a", "c"}));
  const YamlNode& list = *root.content[3];
  ASSERT_EQ(list.kind, YamlKind::sequence);
  ASSERT_EQ(list.content.size(), 2u);
  EXPECT_EQ(list.content[1]->value, "y");
  EXPECT_EQ(root.content[0]->line, 1);
  EXPECT_EQ(root.content[2]->line, 2);
  EXPECT_EQ(list.content[0]->line, 3);
  EXPECT_EQ(list.content[1]->line, 4);
  EXPECT_EQ(root.content[4]->line, 6);
  EXPECT_EQ(root.content[5]->kind, YamlKind::mapping);
}

TEST(YamlEvents, AliasesPointAtTheirAnchoredNode) {
  const Only doc("a: &x [1]\nb: *x\nc: &x two\nd: *x\ne: &self [*self]\n");
  const auto& content = doc.root().content;
  // content[3] is the value of "b". Its target is content[1], the anchored list itself.
  EXPECT_EQ(content[3]->kind, YamlKind::alias);
  EXPECT_EQ(content[3]->target, content[1]);
  EXPECT_EQ(content[7]->target, content[5]);  // the later anchor of the same name
  // The list under "e" holds an alias to itself, so the tree may contain a cycle.
  EXPECT_EQ(content[9]->content[0]->target, content[9]);
}

std::string failure(const std::string& text) {
  try {
    YamlStream stream(text);
    while (stream.next()) {
    }
  } catch (const ReadError& e) {
    // Any ReadError from any document ends the read. A stream that reads to the end returns "no
    // error".
    return std::string(e.what()) + " at line " + std::to_string(e.line);
  }
  return "no error";
}

TEST(YamlEvents, ErrorsNameTheirLine) {
  struct Case {
    std::string text, error;
  };
  const std::vector<Case> cases = {
      {"a: 1\nb: c: d\n", "YAML syntax error at line 2"},
      {"a: \"x\n", "YAML syntax error at line 1"},
      {"a: !foo!bar x\n", "YAML syntax error at line 1"},
      {"a: 1\n\nb: *nowhere\n", "undefined YAML alias at line 3"},
      {"a: &x 1\n---\nb: *x\n", "undefined YAML alias at line 3"},  // anchors end with their document
      {"a: 1\n---\n]\n", "YAML syntax error at line 3"},
  };
  for (const auto& c : cases) EXPECT_EQ(failure(c.text), c.error) << c.text;
}

TEST(YamlEvents, DocumentsOfAStream) {
  struct Case {
    std::string text;
    int documents;
  };
  // Empty or comment-only text yields no document, while a bare "---" yields one.
  const std::vector<Case> cases = {
      {"", 0},
      {"# only a comment\n", 0},
      {"a: 1\n", 1},
      {"---\n", 1},
      {"a: 1\n...\n", 1},
      {"a\n---\nb\n", 2},
      {"--- a\n--- b\n--- c\n", 3},
  };
  for (const auto& c : cases) {
    YamlStream stream(c.text);
    int documents = 0;
    while (stream.next()) ++documents;
    EXPECT_EQ(documents, c.documents) << c.text;
  }
}

TEST(YamlEvents, LargeDocumentsStopStoringAtTheBudget) {
  // 210000 plain items are followed by a nested list and an undefined alias. The alias error must
  // still surface even though storing stops at the budget.
  std::string text = "[";
  for (int i = 0; i < 210000; ++i) text += "a,";
  text += "[b], *x]";  // an undefined alias past the budget is still found
  EXPECT_EQ(failure(text), "undefined YAML alias at line 1");

  // Removes the five characters ", *x]" and closes the list, which leaves a valid document of the
  // same size.
  text.resize(text.size() - 5);
  text += "]";
  const Only doc(text);
  // Storing stops within nodeBudget, and the root is marked truncated.
  EXPECT_LE(doc.doc->size(), YamlStream::nodeBudget);
  EXPECT_TRUE(doc.root().truncated);
}

TEST(YamlEvents, DeepNestingBuildsWithoutRecursion) {
  const std::string text = std::string(100000, '[') + std::string(100000, ']');
  const Only doc(text);
  // Each of the 100000 nested lists is one node, and none of them is dropped.
  EXPECT_EQ(doc.doc->size(), 100000u);
}

}  // namespace
}  // namespace varnel::config
