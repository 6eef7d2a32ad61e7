// Request targets as the loopback server reads them: path and query, decoded.
#include <gtest/gtest.h>

#include "shell/web/request_target.h"

namespace varnel::shell::web {
namespace {

// One row of the table: a raw target, the decoded path it should give, and the token parameter's
// expected value, empty when there is none.
struct Case {
  const char* target;
  const char* path;
  const char* token;
};

TEST(RequestTarget, SplitsAndDecodesPathAndQuery) {
  // The rows show that only the first token counts, that plus becomes a space in the query but not
  // in the path, and that malformed escapes are kept as written.
  const Case cases[] = {
      {"/", "/", ""},
      {"/assets/app.js", "/assets/app.js", ""},
      {"/api/events?token=abc", "/api/events", "abc"},
      {"/api/events?x=1&token=abc&token=def", "/api/events", "abc"},
      {"/a%20b+c?token=a%2Bb+c", "/a b+c", "a+b c"},
      {"/%zz%4?token", "/%zz%4", ""},
      {"/api/events?&&token=%61", "/api/events", "a"},
      {"/x?tokens=1", "/x", ""},
  };
  for (const auto& c : cases) {
    const RequestTarget parsed = parseTarget(c.target);
    EXPECT_EQ(parsed.path, c.path) << c.target;
    EXPECT_EQ(parsed.param("token"), c.token) << c.target;
  }
}

}  // namespace
}  // namespace varnel::shell::web
