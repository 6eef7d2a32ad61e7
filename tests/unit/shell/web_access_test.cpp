// Who the loopback server answers: its own Host, and the token on the API.
#include <gtest/gtest.h>

#include <set>

#include "shell/web/access.h"

namespace varnel::shell::web {
namespace {

// Twenty tokens, each 64 lowercase hex digits. A set of size 20 means none of them repeats.
TEST(Token, IsSixtyFourHexDigitsAndNewEachTime) {
  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    const std::string token = newToken();
    EXPECT_EQ(token.size(), 64u);
    EXPECT_EQ(token.find_first_not_of("0123456789abcdef"), std::string::npos) << token;
    seen.insert(token);
  }
  EXPECT_EQ(seen.size(), 20u);
}

// Matching is case-sensitive and needs the same length, so neither a shorter prefix nor an extra
// character matches.
TEST(Token, MatchesOnlyExactly) {
  const std::string token = "0123456789abcdef";
  EXPECT_TRUE(sameToken(token, token));
  EXPECT_FALSE(sameToken("0123456789abcdeF", token));
  EXPECT_FALSE(sameToken("0123456789abcde", token));
  EXPECT_FALSE(sameToken(token + "0", token));
  EXPECT_FALSE(sameToken("", token));
}

// Even an empty given token fails when the expected token is empty.
TEST(Token, AnEmptyExpectedTokenMatchesNothing) { EXPECT_FALSE(sameToken("", "")); }

TEST(Host, OnlyTheServersOwnLoopbackAddress) {
  EXPECT_TRUE(loopbackHost("127.0.0.1:43210", 43210));
  for (const char* host : {"127.0.0.1:43211", "127.0.0.1", "localhost:43210", "evil.example:43210",
                           "127.0.0.1.evil.example:43210", "127.0.0.1:43210.", "", "[::1]:43210",
                           "127.0.0.1:043210"}) {
    EXPECT_FALSE(loopbackHost(host, 43210)) << host;
  }
}

}  // namespace
}  // namespace varnel::shell::web
