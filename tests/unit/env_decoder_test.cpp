#include "readers/env_decoder.h"

#include <gtest/gtest.h>

#include "model/read_error.h"

namespace varnel::config {
namespace {

using Values = std::map<std::string, std::string>;

TEST(EnvDecoder, DecodesValues) {
  struct Case {
    std::string text;
    Values values;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"A=1\nB=two\n", {{"A", "1"}, {"B", "two"}}},
      {"A=1\r\nB=2\r\n", {{"A", "1"}, {"B", "2"}}},
      {"# comment\n\n  \t\nA=1 # note\n", {{"A", "1"}}},
      {"A=a # b # c", {{"A", "a # b"}}},
      {"A=x#y", {{"A", "x#y"}}},
      {"A= #x", {{"A", "#x"}}},
      {"A=x\xC2\xA0#y", {{"A", "x"}}},
      {"A=  spaced out \t", {{"A", "spaced out"}}},
      {"A=\nB=", {{"A", ""}, {"B", ""}}},
      {"A: colon", {{"A", "colon"}}},
      {"export A=1\nexport\tB=2", {{"A", "1"}, {"B", "2"}}},
      {"exportC=3", {{"exportC", "3"}}},
      {"foo.bar =1", {{"foo.bar", "1"}}},
      {"A$=$1", {{"A$", "$1"}}},  // "$" reads like the name characters a stand-in for it would be
      {"=empty name", {{"", "empty name"}}},
      {"\xC3\x89T\xC3\x89=1", {{"\xC3\x89T\xC3\x89", "1"}}},
      {"A='x' # note", {{"A", "x"}}},
      {"A='x' tail\nB=2", {{"A", "x"}, {"B", "2"}}},
      {"A='lit\\n$HOME'", {{"A", "lit\\n$HOME"}}},
      {"A=\"a\\nb\\rc\\$d\\\\n\\q\"", {{"A", "a\nb\rc$d\\nq"}}},
      {"A=\"say \\\"hi\\\"\"", {{"A", "say \"hi\""}}},
      {"A=\"line1\nline2\"\nB=3", {{"A", "line1\nline2"}, {"B", "3"}}},
      {"A=\"crlf\r\ninside\"", {{"A", "crlf\ninside"}}},
      {"A=  \"quoted after blanks\"", {{"A", "quoted after blanks"}}},
      {"A=1\rB=2", {{"A", "1"}, {"B", "2"}}},
      {"A=1\nA=2\nA=3", {{"A", "3"}}},
      {"A=x \xC2\x85", {{"A", "x"}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decodeEnv(c.text), c.values) << c.text;
  }
}

TEST(EnvDecoder, RejectsMalformedInput) {
  const std::vector<std::string> cases = {
      "foo-bar=1",        // "-" cannot be part of a name
      "NAME",             // a name with no "=" or ":"
      "export FOO\nB=1",  // the line feed ends nothing in a name
      "A=\"unclosed",     //
      "A='unclosed\n",    //
      "A=\"x\\\"",        // the only closing quote is escaped
      "A=\"x\" \nB\"=1",  //
  };
  for (const auto& text : cases) {
    EXPECT_THROW(decodeEnv(text), ReadError) << text;
  }
}

TEST(EnvDecoder, ErrorsCarryNoLineOrInput) {
  // The parse driver reads a line number and limit words out of the message;
  // none may come from the user's text.
  try {
    decodeEnv("A=1\nB=1\nline 3 entries-levels=1");
    FAIL();
  } catch (const ReadError& e) {
    const std::string what = e.what();
    EXPECT_EQ(what.find("line"), std::string::npos) << what;
    EXPECT_EQ(what.find("entries"), std::string::npos) << what;
    EXPECT_EQ(what.find("levels"), std::string::npos) << what;
  }
}

}  // namespace
}  // namespace varnel::config
