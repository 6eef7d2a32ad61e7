#include "readers/ini_reader.h"

#include <gtest/gtest.h>

#include "readers/parse.h"
#include "test_support.h"

namespace varnel::config {
namespace {

using test::entryLines;
using test::findings;
using Strings = std::vector<std::string>;

// "section|key|value" per key, sections in order.
Strings loaded(const std::string& text) {
  Strings out;
  for (const IniSection& section : loadIni(text).sections) {
    // Every section is listed, including a reopened one, so a repeated header appears twice here.
    for (const IniKey& key : section.keys) out.push_back(section.name + "|" + key.name + "|" + key.value);
  }
  return out;
}

TEST(IniReader, NamesAndValues) {
  struct Case {
    std::string text;
    Strings keys;
  };
  // The cases show these rules. A header name runs to its last "]". A comment starts only at " #"
  // or " ;": "x;y", "x#y" and a tab before "#" keep the text. When both markers appear, the cut
  // happens at " #", so "x ; c # d" keeps "x ; c". Matched quotes are stripped, but unmatched ones
  // stay. A comment is cut before quotes are stripped, so "\"x # y\"" leaves "\"x". A "-" key
  // becomes "#1", "#2" across sections. A backslash joins the next line, trimmed, and a blank line
  // ends the join.
  const std::vector<Case> cases = {
      {"a=1", {"DEFAULT|a|1"}},
      {"  a = 1  \n", {"DEFAULT|a|1"}},
      {"# c\n; c\n\n   \n", {}},
      {"a: 1", {"DEFAULT|a|1"}},
      {"a = b = c", {"DEFAULT|a|b = c"}},
      {"my key = 1", {"DEFAULT|my key|1"}},
      {"[s]\nk=v", {"s|k|v"}},
      {"[ My Section ]\nk=v", {" My Section |k|v"}},
      {"[a] x ]\nk=v", {"a] x |k|v"}},
      {"[a] ; comment\nk=v", {"a|k|v"}},
      {"  [s]\nk=v", {"s|k|v"}},
      {"[s]\na=1\n[s]\nb=2", {"s|a|1", "s|b|2"}},
      {"a=1\na=2", {"DEFAULT|a|2"}},
      {"\"a=b\" = c", {"DEFAULT|a=b|c"}},
      {"`x:y` : 1", {"DEFAULT|x:y|1"}},
      {"\"\"\"q\"z\"\"\" = 1", {"DEFAULT|q\"z|1"}},
      {"- = x\n[s]\n- = y", {"DEFAULT|#1|x", "s|#2|y"}},
      {"a = x ; note", {"DEFAULT|a|x"}},
      {"a = x;y", {"DEFAULT|a|x;y"}},
      {"a = x#y", {"DEFAULT|a|x#y"}},
      {"a = x\t# kept", {"DEFAULT|a|x\t# kept"}},
      {"a = x # c ; d", {"DEFAULT|a|x"}},
      {"a = x ; c # d", {"DEFAULT|a|x ; c"}},
      {"a = #x", {"DEFAULT|a|#x"}},
      {"a = \"x\"", {"DEFAULT|a|x"}},
      {"a = 'x'  ; c", {"DEFAULT|a|x"}},
      {"a = 'it's'", {"DEFAULT|a|'it's'"}},
      {"a = \"x'", {"DEFAULT|a|\"x'"}},
      {"a = \"", {"DEFAULT|a|\""}},
      {"a = \"x # y\"", {"DEFAULT|a|\"x"}},
      {"a =", {"DEFAULT|a|"}},
      {"a = x\\\n   y", {"DEFAULT|a|xy"}},
      {"a = x \\\n  y \\\n z", {"DEFAULT|a|x y z"}},
      {"a = x\\\n\nb = 1", {"DEFAULT|a|x", "DEFAULT|b|1"}},
      {"a = x\\", {"DEFAULT|a|x"}},
      {"a = 'q' \\\n # c", {"DEFAULT|a|'q' # c"}},
      {"a = x\\\n[s]\nb = 1", {"DEFAULT|a|x[s]", "DEFAULT|b|1"}},
      {"a = \"\"\"x\"\"\"", {"DEFAULT|a|x"}},
      {"a = \"\"\"\"\"\"", {"DEFAULT|a|"}},
      {"a = \"\"\"x\"\"\" y \"\"\" z", {"DEFAULT|a|x\"\"\" y "}},
      {"a = \"\"\"x\n  y # not a comment\nz\"\"\" tail\nb = 1", {"DEFAULT|a|x\n  y # not a comment\nz", "DEFAULT|b|1"}},
      {"a = \"\"\"\n[s]\n\"\"\"", {"DEFAULT|a|\n[s]\n"}},
      {"a = `x\ny`", {"DEFAULT|a|x\ny"}},
      {"a = x\r\n[s]\r\nb = \"\"\"p\r\nq\"\"\"\r\n", {"DEFAULT|a|x", "s|b|p\nq"}},
      // Unicode white space is trimmed like ASCII white space, mixed with it too.
      {"\xC2\xA0 key\xC2\xA0 = \xE3\x80\x80 v \xC2\xA0\nb = \xE2\x80\x83x\\\n \xC2\xA0y\xC2\xA0\n", {"DEFAULT|key|v", "DEFAULT|b|xy"}},
  };
  // CRLF line ends become plain newlines, even inside a triple-quoted value ("p\r\nq" reads as
  // "p\nq").
  for (const auto& c : cases) EXPECT_EQ(loaded(c.text), c.keys) << c.text;
}

TEST(IniReader, SectionsInOrderWithDefaultFirst) {
  const IniFile file = loadIni("[b]\n[a]\n[b]\n");
  Strings names;
  for (const IniSection& s : file.sections) names.push_back(s.name);
  // DEFAULT comes first even when it is empty, and each repeated header opens a separate section
  // rather than merging.
  EXPECT_EQ(names, (Strings{"DEFAULT", "b", "a", "b"}));
}

TEST(IniReader, Errors) {
  struct Case {
    std::string text, unclosed;
  };
  // unclosed names the quote of an unfinished multi-line value, either triple quotes or a
  // backtick. Every other error leaves it empty.
  const std::vector<Case> cases = {
      {"just words", ""}, {"=x", ""},     {"  : x", ""},           {"[s", ""},     {"[]", ""},
      {"\"a = 1", ""},    {"`a = 1", ""}, {"\"\"\"a\"\" = 1", ""}, {"[s]\nk", ""}, {"a = \"\"\"x\ny", "\"\"\""},
      {"a = `x\ny", "`"},
  };
  for (const auto& c : cases) {
    try {
      loadIni(c.text);
      ADD_FAILURE() << "loaded: " << c.text;
    } catch (const IniError& e) {
      EXPECT_EQ(e.unclosed, c.unclosed) << c.text;
      // The message must contain no digit, so it carries no line number.
      EXPECT_EQ(std::string(e.what()).find_first_of("0123456789"), std::string::npos) << c.text;  // no line
    }
  }
}

// The .ini extension makes Format choose the INI reader.
Document ini(const std::string& text) { return Parse("x.ini", text); }

TEST(ParseIni, EntriesAndRepetitions) {
  struct Case {
    std::string text;
    Strings entries, findings;
  };
  const std::vector<Case> cases = {
      {"host=a\n[db]\nport=1\n", {"host|string|a|0", "db.port|string|1|1"}, {}},
      {"a=1\n[DEFAULT]\nb=2\na=3\n", {"a|string|3|0", "b|string|2|0"}, {"warning duplicate a 4"}},
      {"[my section]\na=1\n", {"[\"my section\"].a|string|1|1"}, {}},
      {"[a.b]\nc=1\n", {"[\"a.b\"].c|string|1|2"}, {}},
      {"[db]\nport=1\n\n[db]\nport=2\n",
       {"db.port|string|2|1"},
       {"warning duplicate db 4", "warning duplicate db.port 5"}},
      // Keys of a section met again are told from those of the sections
      // read in between, however often it is opened.
      {"[a]\nx=1\n[b]\nx=2\ny=3\n[a]\ny=4\nx=5\n[b]\nx=6\n[a]\ny=7\n",
       {"a.x|string|5|1", "b.x|string|6|1", "b.y|string|3|1", "a.y|string|7|1"},
       {"warning duplicate a 6", "warning duplicate a.x 8", "warning duplicate b 9", "warning duplicate b.x 10",
        "warning duplicate a 11", "warning duplicate a.y 12"}},
      {"[s]\nk=1\nk= \n", {"s.k|string||1"}, {"warning duplicate s.k 3", "warning empty s.k 0"}},
      {"a = x\\\n   y\na = z\n", {"a|string|z|0"}, {"warning duplicate a 3"}},
      {"a = 1\na = x\\\n   y\n", {"a|string|xy|0"}, {"warning duplicate a 2"}},
      {"a = \"\"\"1\n2\n3\n4\"\"\"\nb=5\nb=6\n", {"a|string|1\n2\n3\n4|0", "b|string|6|0"}, {"warning duplicate b 6"}},
      {"- = x\n- = y\n", {"[\"#1\"]|string|y|0"}, {"warning duplicate [\"#1\"] 2"}},
      {"a = x\\\n[s]\nb = 1\n", {"a|string|x[s]|0", "b|string|1|0"}, {}},
      {"[s]\r\na = 1\r\nb = \"\"\"p\r\nq\"\"\"\r\n", {"s.a|string|1|1", "s.b|string|p\nq|1"}, {}},
      {"token=\ntoken=abc\n", {"token|string|abc|0"}, {"warning duplicate token 2", "warning secret token 0"}},
      {"password=x\npassword=\n", {"password|string||0"}, {"warning duplicate password 2", "warning empty password 0"}},
      // A quoted value whose last line ends with a backslash takes the lines
      // after it into its assignment: a header there opens no section, the
      // same key again gives the value.
      {"a = \"\"\"x\"\"\" \\\n[s]\nb = 1\n", {"a|string|x|0", "b|string|1|0"}, {}},
      {"a : \"\"\"m\"\"\" \\\na : 1y\"\"\"\n", {"a|string|1y\"\"\"|0"}, {}},
      {"# only\n; comments\n", {}, {}},
      {"", {}, {}},
  };
  for (const auto& c : cases) {
    const Document doc = ini(c.text);
    EXPECT_TRUE(doc.Valid) << c.text;
    EXPECT_EQ(entryLines(doc), c.entries) << c.text;
    EXPECT_EQ(findings(doc), c.findings) << c.text;
  }
}

TEST(ParseIni, WarningMessages) {
  const Document doc = ini("[db]\nport=1\n[db]\nport=2\n");
  ASSERT_GE(doc.Diagnostics.size(), 2u);
  EXPECT_EQ(doc.Diagnostics[0].Key, "db");
  EXPECT_EQ(doc.Diagnostics[0].Sentence(), "Repeated INI section.");
  EXPECT_EQ(doc.Diagnostics[1].Sentence(), "Duplicate INI key; the final value is used for comparison.");
}

TEST(ParseIni, Failures) {
  struct Case {
    std::string name, text, message;
    std::size_t entries;
  };
  const std::string syntax =
      "Invalid INI syntax or unsupported structure. Check quoting, delimiters and duplicate declarations.";
  std::string tooMany;
  for (int i = 0; i <= 100000; ++i) tooMany += "k" + std::to_string(i) + "=v\n";
  // tooMany holds 100001 keys, because i runs from 0 to 100000. The expected entry counts differ:
  // none after most refusals, 1 where k was read before the dash-key block, and 100000 when the
  // limit is hit.
  const std::vector<Case> cases = {
      {"line without delimiter", "a=1\nnot an assignment\n", syntax, 0},
      {"unclosed header", "[db\nport=1\n", syntax, 0},
      // The whole file loads, but the trailing backslash pulls b into a's block.
      {"two keys in one block", "a = \"\"\"x\"\"\" \\\nb = 1\n", syntax, 0},
      {"two dash keys in one block", "k = 1\n- = \"\"\"x\"\"\" \\\n- = y\n", syntax, 1},
      {"a key after a header in one block", "a = \"\"\"x\"\"\" \\\n[s] \\\na = y\n", syntax, 0},
      {"refused after the entry limit", tooMany + "[s\n", syntax, 0},
      {"entry limit", tooMany, "Configuration exceeds structural limits.", 100000},
  };
  for (const auto& c : cases) {
    const Document doc = ini(c.text);
    ASSERT_FALSE(doc.Diagnostics.empty()) << c.name;
    // Only the last diagnostic is checked, since duplicate warnings can come before the refusal.
    const Diagnostic& d = doc.Diagnostics.back();
    EXPECT_EQ(Word(d.Code), "syntax") << c.name;
    EXPECT_EQ(d.Sentence(), c.message) << c.name;
    EXPECT_EQ(d.Line, 0) << c.name;
    EXPECT_EQ(doc.Entries.size(), c.entries) << c.name;
  }
}

// Keys are told apart by section and name however many a section holds:
// a long section repeated under a second header, keys of the same names in
// another section, and the top level met again under [DEFAULT].
TEST(ParseIni, RepeatsInLongSections) {
  std::string text = "top=1\n[big]\n";
  // Lines are numbered as follows: top is 1, [big] is 2, k0 to k39 are 3 to 42, [other] is 43 and
  // its keys are 44 and 45. The second [big] is 46, with k39 at 47, k0 at 48 and new at 49.
  // [DEFAULT] is 50 and top again is 51.
  for (int i = 0; i < 40; ++i) text += "k" + std::to_string(i) + "=a\n";  // lines 3..42
  text += "[other]\nk0=x\nk39=y\n[big]\nk39=b\nk0=b\nnew=c\n[DEFAULT]\ntop=2\n";
  const Document doc = ini(text);
  ASSERT_TRUE(doc.Valid);
  // There are 44 entries: top, the 40 big keys, the two other keys, and big.new. A reopened key
  // adds no entry.
  ASSERT_EQ(doc.Entries.size(), 1u + 40u + 2u + 1u);
  const auto value = [&](std::string_view key) {
    for (const Entry& e : doc.Entries) {
      if (e.Key == key) return std::string(e.Value);
    }
    return std::string("(none)");
  };
  EXPECT_EQ(value("top"), "2");
  EXPECT_EQ(value("big.k0"), "b");
  EXPECT_EQ(value("big.k1"), "a");
  EXPECT_EQ(value("big.k39"), "b");
  EXPECT_EQ(value("big.new"), "c");
  // other.k0 and other.k39 share names with big keys but raise no duplicate warning, because they
  // sit in another section.
  EXPECT_EQ(value("other.k0"), "x");
  EXPECT_EQ(value("other.k39"), "y");
  EXPECT_EQ(findings(doc), (Strings{"warning duplicate big 46", "warning duplicate big.k39 47",
                                    "warning duplicate big.k0 48", "warning duplicate top 51"}));
}

// Each line of a long multi-line value would be a reload of the whole block
// so far if loads were retried blindly.
TEST(ParseIni, LongMultiLineValueReadsInOnePass) {
  std::string text = "a = \"\"\"start\n";
  for (int i = 0; i < 100000; ++i) text += "line\n";
  text += "end\"\"\"\nb = 1\n";
  const Document doc = ini(text);
  ASSERT_EQ(doc.Entries.size(), 2u);
  // The value is "start", then 100000 copies of "\nline", then "\nend": 5 + 500000 + 4 characters.
  EXPECT_EQ(doc.Entries[0].Value.size(), 5 + 100000 * 5 + 4);
  EXPECT_EQ(doc.Entries[1].Key, "b");
}

}  // namespace
}  // namespace varnel::config
