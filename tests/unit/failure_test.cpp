/*
 * Checks one input for each failure kind that FailureOf names, from none through syntax, size,
 * encoding and structural limits to an unsupported format, and checks that Summary reports the
 * same kind. It then checks the words Word gives for the kinds.
 */
#include "model/failure.h"

#include <gtest/gtest.h>

#include "readers/parse.h"

namespace varnel::config {
namespace {

TEST(FailureOf, NamesTheKindOfTheFirstError) {
  struct Case {
    std::string path, data;
    Failure failure;
  };
  std::string wide = "{";
  // Builds one JSON object with 100001 keys, "k0" to "k100000". It must be refused as a structural
  // limit rather than as a syntax error.
  for (int i = 0; i < 100001; ++i) wide += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":1";
  wide += "}";
  const std::vector<Case> cases = {
      {"a.json", R"({"a": 1})", Failure::none},
      {"a.json", R"({"a": })", Failure::syntax},
      {"a.toml", "a = 1\na = 2\n", Failure::syntax},
      {"a.json", std::string(16777217, ' '), Failure::sizeLimit},
      {"a.json", std::string("\xFF\xFE{\0}\0", 6), Failure::encoding},
      {"a.json", std::string(70, '[') + std::string(70, ']'), Failure::structuralLimit},
      {"wide.json", wide, Failure::structuralLimit},
      {"notes.txt", "a=1", Failure::unsupportedFormat},
  };
  for (const Case& c : cases) {
    const Document doc = Parse(c.path, c.data);
    EXPECT_EQ(FailureOf(doc), c.failure) << c.path << ": " << c.data.substr(0, 40);
    // Summary takes an empty id here, so the failure kind does not depend on it.
    EXPECT_EQ(doc.Summary({}).Failure, c.failure) << c.path;
  }
}

TEST(FailureOf, WordsOfTheKinds) {
  // A document without a failure gives empty text.
  EXPECT_EQ(Word(Failure::none), "");
  EXPECT_EQ(Word(Failure::sizeLimit), "size limit");
  EXPECT_EQ(Word(Failure::structuralLimit), "structural limit");
  EXPECT_EQ(Word(Failure::unsupportedFormat), "unsupported format");
}

}  // namespace
}  // namespace varnel::config
