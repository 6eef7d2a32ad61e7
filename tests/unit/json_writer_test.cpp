/*
 * Checks that JsonWriter appends JSON text to a string the caller owns, indented or compact, and
 * that writeJson turns a Document, its summary or one entry into objects with a fixed key order.
 * Every test builds a writer over a fresh string and compares the exact text. The writer's calls
 * chain, each begin paired with an end, and inside an object a key comes before each value.
 */
#include "wire/json_writer.h"

#include <gtest/gtest.h>

#include "wire/document_json.h"

namespace varnel::config {
namespace {

TEST(JsonWriter, TwoSpaceIndentationAndEmptyContainers) {
  std::string out;
  JsonWriter w(out);
  // member writes a key and its value in one call, while key alone names the value or container
  // opened by the next call.
  w.beginObject().member("a", 1).key("list").beginArray().value("x").value(true).null().endArray();
  w.key("none").beginArray().endArray().key("obj").beginObject().endObject().endObject();
  // Each nesting level indents two more spaces, a key is followed by ": ", and an empty array or
  // object stays on its own line as [] or {}.
  EXPECT_EQ(out,
            "{\n"
            "  \"a\": 1,\n"
            "  \"list\": [\n"
            "    \"x\",\n"
            "    true,\n"
            "    null\n"
            "  ],\n"
            "  \"none\": [],\n"
            "  \"obj\": {}\n"
            "}");
}

TEST(JsonWriter, CompactForm) {
  std::string out;
  // false selects compact output, while the true passed at 66 selects indentation.
  JsonWriter w(out, false);
  w.beginArray().beginObject().member("k", "<v>").endObject().value(std::int64_t(-7)).endArray();
  EXPECT_EQ(out, "[{\"k\":\"\\u003cv\\u003e\"},-7]");
}

TEST(JsonWriter, DocumentKeyOrderAndOptionalReference) {
  Document doc;
  doc.Name = "a.env";
  doc.Path = "/x/a.env";
  doc.Format = "env";
  doc.Add("A", ValueType::string, "secret-ish", 0);
  doc.Entries.back().Line = 3;
  // The last argument fills the X into the message text and also appears as the diagnostic's own
  // "reference" member.
  doc.Issue(Severity::warning, Code::unresolvedReference, "A", 2, Message::unresolvedReference, "X");
  doc.Issue(Severity::info, Code::summary, "", 0, Message::summary, "1");
  std::string out;
  JsonWriter w(out, false);
  writeJson(w, "0123456789abcdef", doc, false);
  // The stored string value is shown as mask characters, not its text. The summary diagnostic,
  // which has no reference, carries no "reference" member.
  EXPECT_EQ(
      out,
      "{\"id\":\"0123456789abcdef\",\"name\":\"a.env\",\"path\":\"/x/a.env\",\"format\":\"env\",\"valid\":true,"
      "\"entries\":[{\"key\":\"A\",\"type\":\"string\",\"value\":\"••••••••\",\"secret\":false,\"empty\":false,"
      "\"depth\":0,\"line\":3}],\"diagnostics\":[{\"severity\":\"warning\",\"code\":\"unresolved reference\",\"key\":\"A\","
      "\"line\":2,\"message\":\"Variable X is not defined in this file. Process environment and other files are "
      "not consulted.\",\"reference\":\"X\"},{\"severity\":\"info\",\"code\":\"summary\",\"key\":\"\","
      "\"line\":0,\"message\":\"1 normalized entries inspected. Secret detection is heuristic, not a complete "
      "security scan.\"}]}");

  out.clear();
  // The warning counts once under warnings, while the info summary counts under neither warnings
  // nor errors.
  writeJson(w, doc.Summary("0123456789abcdef"));
  EXPECT_EQ(out,
            "{\"id\":\"0123456789abcdef\",\"name\":\"a.env\",\"path\":\"/x/a.env\",\"format\":\"env\",\"valid\":true,"
            "\"keys\":1,\"errors\":0,\"warnings\":1,\"empty\":0,\"secrets\":0,\"failure\":\"\"}");

  // The indented form carries the line too; a comparison's cell does not.
  std::string indented;
  JsonWriter pretty(indented, true);
  writeJson(pretty, "0123456789abcdef", doc, false);
  // Six spaces, because an entry's members sit inside the root object, the entries array and the
  // entry object.
  EXPECT_NE(indented.find("\"depth\": 0,\n      \"line\": 3\n"), std::string::npos) << indented;
  out.clear();
  // A single entry written alone has no "line" member at all.
  writeJson(w, doc.Entries.front());
  EXPECT_EQ(out.find("line"), std::string::npos) << out;
}

TEST(JsonWriter, EmptyDocumentListsAreArrays) {
  Document doc;
  std::string out;
  JsonWriter w(out, false);
  // A default Document with an empty id still writes both lists as [], not null and not left out.
  writeJson(w, "", doc, true);
  EXPECT_NE(out.find("\"entries\":[],\"diagnostics\":[]"), std::string::npos) << out;
}

}  // namespace
}  // namespace varnel::config
