#include "model/secret_rule_table.h"

#include <array>

namespace varnel::config {

namespace {

// Random bodies of every vendor's alphabet measure above four bits a byte;
// three leaves room for short ones and still refuses "xxxx…" and "1234…".
constexpr Strength tokenFloor{0, 0, 0xFFFF, 30};
// Typed passwords and generated keys alike: eight bytes or more, two kinds
// of character unless twenty bytes long, and two and a half bits a byte,
// which "aaaaaaaaaa" and "abababab" do not reach.
constexpr Strength keyedFloor{8, 2, 20, 25};
// The password part of a URL or connection string is often short; six bytes
// with two bits a byte keep "pass" and "aaaaaa" out.
constexpr Strength passwordFloor{6, 0, 0xFFFF, 20};

using R = SecretRuleRecord;
using F = SecretForm;
using A = Alphabet;

// In order: the first record that holds names the finding, so the forms
// that say the most come before the wider ones that would also take them
// (sk-ant- before sk-, the vendors before the credential keys).
constexpr std::array table = {
    R{"private-key", F::pattern, "",
      R"(-----BEGIN[A-Z0-9 ]* PRIVATE KEY(?: BLOCK)?-----(?s:.*?)([A-Za-z0-9+/]{32,}))", 0, 0xFFFF, A::any,
      Checksum::none, "", tokenFloor},
    R{"jwt", F::pattern, "",
      R"((?:^|[^A-Za-z0-9_.-])([A-Za-z0-9_-]{10,})\.[A-Za-z0-9_-]{10,}\.[A-Za-z0-9_-]{10,}(?:$|[^A-Za-z0-9_.-]))", 0,
      0xFFFF, A::any, Checksum::none, "", {}, Validation::jwtHeader},
    R{"slack-webhook", F::pattern, "",
      R"(https://hooks\.slack\.com/(?:services|workflows|triggers)/T[A-Z0-9]{6,}/[A-Z0-9]{6,}/([A-Za-z0-9]{20,}))", 0,
      0xFFFF, A::any, Checksum::none, "", tokenFloor},
    R{"sentry-dsn", F::pattern, "",
      R"(https?://([0-9a-f]{32})(?::[0-9a-f]{32})?@[A-Za-z0-9.-]+(?::[0-9]+)?/(?:[A-Za-z0-9_-]+/)*[0-9]+)", 0, 0xFFFF,
      A::any, Checksum::none, "", tokenFloor},
    R{"azure-storage-key", F::pattern, "", R"((?i)AccountKey=([A-Za-z0-9+/]{86}==))", 0, 0xFFFF, A::any,
      Checksum::none, "", {0, 0, 0xFFFF, 40}},
    R{"github-token", F::token, "ghp_ gho_ ghu_ ghs_ ghr_", "", 36, 36, A::base62, Checksum::crc32Base62, "",
      tokenFloor, Validation::credentialValue},
    R{"github-fine-grained-token", F::token, "github_pat_", "", 82, 82, A::base62Underscore, Checksum::none, "",
      tokenFloor, Validation::credentialValue},
    R{"gitlab-token", F::token, "glpat- gldt- glrt- glcbt- glptt- glft- glimt- glagent- gloas- glsoat-", "", 20,
      300, A::base64UrlDot, Checksum::none, "", tokenFloor, Validation::credentialValue},
    R{"slack-token", F::token, "xoxb- xoxp- xoxa- xoxr- xoxs- xoxe.xoxp- xoxe- xapp-", "", 20, 300, A::tokenDash,
      Checksum::none, "", tokenFloor, Validation::credentialValue},
    R{"stripe-secret-key", F::token, "sk_live_ sk_test_", "", 24, 247, A::base62, Checksum::none, "", tokenFloor,
      Validation::credentialValue},
    R{"stripe-restricted-key", F::token, "rk_live_ rk_test_", "", 24, 247, A::base62, Checksum::none, "",
      tokenFloor, Validation::credentialValue},
    R{"aws-access-key-id", F::token, "AKIA ASIA", "", 16, 16, A::upperAlnum, Checksum::none, "", tokenFloor,
      Validation::credentialValue},
    R{"aws-secret-access-key", F::keyed, "", "", 40, 40, A::base64, Checksum::none, "secret access",
      {40, 0, 0xFFFF, 35}, Validation::credentialValue},
    R{"google-api-key", F::token, "AIza", "", 35, 35, A::base64Url, Checksum::none, "", tokenFloor,
      Validation::credentialValue},
    R{"sendgrid-api-key", F::pattern, "",
      R"((?:^|[^A-Za-z0-9_.-])(SG\.[A-Za-z0-9_-]{22}\.[A-Za-z0-9_-]{43})(?:$|[^A-Za-z0-9_-]))", 0, 0xFFFF, A::any,
      Checksum::none, "", tokenFloor, Validation::credentialValue},
    R{"twilio-api-key", F::token, "SK", "", 32, 32, A::lowerHex, Checksum::none, "", tokenFloor,
      Validation::credentialValue},
    R{"twilio-account-sid", F::token, "AC", "", 32, 32, A::lowerHex, Checksum::none, "", tokenFloor,
      Validation::credentialValue},
    R{"npm-token", F::token, "npm_", "", 36, 36, A::base62, Checksum::crc32Base62, "", tokenFloor,
      Validation::credentialValue},
    R{"pypi-token", F::token, "pypi-AgEIcHlwaS5vcmc pypi-AgENdGVzdC5weXBpLm9yZw", "", 50, 2000, A::base64Url,
      Checksum::none, "", tokenFloor, Validation::credentialValue},
    R{"huggingface-token", F::token, "hf_", "", 34, 34, A::letters, Checksum::none, "", tokenFloor,
      Validation::credentialValue},
    R{"anthropic-api-key", F::token, "sk-ant-", "", 32, 300, A::base64Url, Checksum::none, "", tokenFloor,
      Validation::credentialValue},
    R{"openai-project-key", F::token, "sk-proj- sk-svcacct- sk-admin-", "", 32, 300, A::base64Url, Checksum::none,
      "", tokenFloor, Validation::credentialValue},
    R{"openai-api-key", F::token, "sk-", "", 32, 300, A::base64Url, Checksum::none, "", tokenFloor,
      Validation::credentialValue},
    R{"url-password", F::pattern, "", R"((?i)[a-z][a-z0-9+.-]*://[^\s/:@]*:([^\s/@]+)@)", 0, 0xFFFF, A::any,
      Checksum::none, "", passwordFloor, Validation::credentialValue},
    R{"connection-string-password", F::pattern, "", R"((?i)(?:^|;)\s*(?:password|pwd)\s*=\s*([^;]+))", 0, 0xFFFF,
      A::any, Checksum::none, "", passwordFloor, Validation::credentialValue},
    R{"credential-key", F::keyed, "", "", 0, 0xFFFF, A::any, Checksum::none, "", keyedFloor,
      Validation::credentialValue},
};

}  // namespace

std::span<const SecretRuleRecord> secretRuleTable() { return table; }

bool inAlphabet(Alphabet alphabet, char c) {
  const bool upper = c >= 'A' && c <= 'Z', lower = c >= 'a' && c <= 'z', digit = c >= '0' && c <= '9';
  switch (alphabet) {
    case Alphabet::any: return true;
    case Alphabet::base62: return upper || lower || digit;
    case Alphabet::base62Underscore: return upper || lower || digit || c == '_';
    case Alphabet::base64Url: return upper || lower || digit || c == '-' || c == '_';
    case Alphabet::base64UrlDot: return upper || lower || digit || c == '-' || c == '_' || c == '.';
    case Alphabet::base64: return upper || lower || digit || c == '+' || c == '/';
    case Alphabet::lowerHex: return digit || (c >= 'a' && c <= 'f');
    case Alphabet::upperAlnum: return upper || digit;
    case Alphabet::letters: return upper || lower;
    case Alphabet::tokenDash: return upper || lower || digit || c == '-';
  }
  return false;
}

}  // namespace varnel::config
