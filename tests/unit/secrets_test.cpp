#include "model/secrets.h"

#include <gtest/gtest.h>

namespace varnel::config {
namespace {

struct Case {
  const char* key;
  const char* value;
  bool secret;
};

TEST(PossibleSecret, ByKeyName) {
  const std::vector<Case> cases = {
      {"database.password", "x", true},
      {"db[\"api_key\"]", "x", true},
      {"db[\"api key\"]", "x", false},
      {"API-KEY", "x", true},
      {"GITHUB_TOKEN", "x", true},
      {"oauth_client", "x", true},
      {"db_pass", "x", true},
      {"pass", "x", true},
      {"PASS2", "x", true},
      {"passport", "x", false},
      {"bypass", "x", false},
      {"compass_dir", "x", false},
      {"DATABASE_URL", "x", true},
      {"connection-string", "x", true},
      {"host", "x", false},
      {"password", "  \t", false},
      {"password", "", false},
      {"Api_Key", "x", true},
      {"owner_key", "x", false},
      {"keys.private-key", "x", true},
      {"x.Bearer", "x", true},
      {"SECRETS", "x", true},
      {"to", "x", false},
      {"p", "x", false},
      {"a.b[\"auth\"]", "x", true},
      {"\xC5\xBF"
       "ecret",
       "x", true},  // U+017F, long s: an s to case-insensitive matching
      {"to\xE2\x84\xAA"
       "en",
       "x", true},  // U+212A, Kelvin sign: a K
      {"caf\xC3\xA9", "x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(PossibleSecret(c.key, c.value), c.secret) << c.key << "=" << c.value;
}

TEST(PossibleSecret, ByValueShape) {
  const std::vector<Case> cases = {
      {"k", "-----BEGIN RSA PRIVATE KEY-----", true},
      {"k", "-----BEGIN PRIVATE KEY-----", true},
      {"k", "-----BEGIN OPENSSH PRIVATE KEY-----\nabc", true},
      {"k", "-----BEGIN PUBLIC KEY-----", false},
      {"k", "ghp_abcdefghijklmnopqrstuvwxyz0123", true},
      {"k", "x github_pat_11ABCDEFG0123456789abcdef y", true},
      {"k", "ghp_short", false},
      {"k", "xghp_abcdefghijklmnopqrstuvwxyz0123", false},  // not a whole word
      {"k", "sk-abcdefghijklmnopqrstuvwx", true},
      {"k", "SK-ABCDEFGHIJKLMNOPQRSTUVWX", true},
      {"k", "AKIAABCDEFGHIJKLMNOP", true},
      {"k", "akiaabcdefghijklmnop", true},  // letter case is ignored
      {"k", "AKIAABCDEFGHIJKLMNOPQ", false},
      {"k", "A\xE2\x84\xAAIAABCDEFGHIJKLMNOP", true},  // Kelvin sign: a K to case-insensitive matching
      {"k", "eyJhbGciOiJI.eyJzdWIiOiIx.SflKxwRJSMeKKF2QT4", true},
      {"k", "x eyJhbGciOiJI.eyJzdWIiOiIx.SflKxwRJSMeKKF2QT4", false},  // must be the whole value
      {"k", "postgres://user:pw@db.example:5432/app", true},
      {"k", "https://db.example/app", false},
      {"k", "https://user@db.example/app", false},
      {"k", "plain text", false},
      {"k", "GHO_ABCDEFGHIJKLMNOPQRSTUVWXYZ0123", true},
      {"k", "owner-42", false},
      {"k", "alpha-1.internal.example", false},
      {"k", "https://alpha.example/hooks/1?q=2", false},
      {"k", "user:pw@db.example", false},
      {"k", "abcdefghijklmnopqrstuvwxyz0123456789", false},
      {"k", "a.b.c", false},
  };
  for (const auto& c : cases) EXPECT_EQ(PossibleSecret(c.key, c.value), c.secret) << c.value;
}

}  // namespace
}  // namespace varnel::config
