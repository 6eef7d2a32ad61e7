// Where each entry is defined: the line and column of its key, in every format.
#include <gtest/gtest.h>

#include "readers/parse.h"

namespace varnel::config {
namespace {

// "key line:column" per entry, in entry order.
std::vector<std::string> places(const Document& doc) {
  std::vector<std::string> out;
  for (const Entry& e : doc.Entries) {
    out.push_back(std::string(e.Key) + " " + std::to_string(e.Line) + ":" + std::to_string(e.Column));
  }
  return out;
}

struct Case {
  std::string path, text;
  std::vector<std::string> places;
};

TEST(KeyPosition, EveryEntryIsWhereItsKeyStands) {
  const std::vector<Case> cases = {
      // A repeated name counts where it is written last; columns count code
      // points, a quoted key from its quote; an element is where its value is.
      {"app.json",
       "{\n"
       "  \"a\": 1,\n"
       "  \"b\": {\"c\": [true, \"x\"]},\n"
       "  \"\xC3\xA9\": {\"d\": null},\n"
       " \r\n\t\"a\": 2\n"
       "}",
       {"a 6:2", "b 3:3", "b.c 3:9", "b.c[0] 3:15", "b.c[1] 3:21", "[\"\xC3\xA9\"] 4:3", "[\"\xC3\xA9\"].d 4:9"}},
      {"flat.json", "[{\"k\":1},\n 7]", {"$ 1:1", "$[0] 1:2", "$[0].k 1:3", "$[1] 2:2"}},
      // What an alias expands to is where the alias is used.
      {"app.yaml",
       "base: &b\n"
       "  host: h\n"
       "  port: 1\n"
       "one: *b\n"
       "list:\n"
       "  - x\n"
       "  - *b\n"
       "  - 'z'\n"
       "flow: {k: v, \"q\": [1, 2], r: *b}\n"
       "dup: 1\n"
       "dup: 2\n"
       "\xC3\xA9: {\tk: 1}\n",
       {"base 1:1", "base.host 2:3", "base.port 3:3", "dup 11:1", "flow 9:1", "flow.k 9:8", "flow.q 9:14",
        "flow.q[0] 9:20", "flow.q[1] 9:23", "flow.r 9:27", "flow.r.host 9:27", "flow.r.port 9:27", "list 5:1",
        "list[0] 6:5", "list[1] 7:5", "list[1].host 7:5", "list[1].port 7:5", "list[2] 8:5", "one 4:1",
        "one.host 4:1", "one.port 4:1", "[\"\xC3\xA9\"] 12:1", "[\"\xC3\xA9\"].k 12:6"}},
      // A table that dotted keys or headers imply is where it is first opened.
      {"app.toml",
       "title = \"t\"\n"
       "a.b.c = 1\n"
       "a.b.d = 2\n"
       "[srv]\n"
       "\"host name\" = \"h\"\n"
       "inline = { x = 1, y.z = 2 }\n"
       "[[items]]\n"
       "n = 1\n"
       "[[items]]\n"
       "n = 2\n"
       "[x.y]\n"
       "f = 3\n",
       {"a 2:1", "a.b 2:3", "a.b.c 2:5", "a.b.d 3:5", "items 7:3", "items[0] 7:1", "items[0].n 8:1",
        "items[1] 9:1", "items[1].n 10:1", "srv 4:2", "srv[\"host name\"] 5:1", "srv.inline 6:1",
        "srv.inline.x 6:12", "srv.inline.y 6:19", "srv.inline.y.z 6:21", "title 1:1", "x 11:2", "x.y 11:4",
        "x.y.f 12:1"}},
      {"app.ini",
       "top = 1\n"
       "[db]\n"
       "  host = a\n"
       "\"quoted key\" = q\n"
       "[db]\n"
       "host = c\n"
       "port = 5\n"
       "[\xC3\xA9]\n"
       "\t\xC3\xA9t\xC3\xA9 = v\n",
       {"top 1:1", "db.host 6:1", "db[\"quoted key\"] 4:1", "db.port 7:1", "[\"\xC3\xA9\"][\"\xC3\xA9t\xC3\xA9\"] 9:2"}},
      // A quoted value over several lines leaves the next key on its own line.
      {"app.env",
       "A=1\n"
       "export B=2\n"
       "  C=\"multi\n"
       "line\n"
       "value\"\n"
       "D=4\n"
       "A=5\n"
       "E='x\n"
       "y'\n"
       "F=6\n",
       {"A 7:1", "B 2:8", "C 3:3", "D 6:1", "E 8:1", "F 10:1"}},
  };
  for (const Case& c : cases) {
    const Document doc = Parse(c.path, c.text);
    EXPECT_TRUE(doc.Valid) << c.path;
    EXPECT_EQ(places(doc), c.places) << c.path;
  }
}

}  // namespace
}  // namespace varnel::config
