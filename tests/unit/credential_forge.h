// Made-up credentials of the vendors' published forms, for the secret
// tests: random from a seeded generator, so every run forges the same ones,
// and none was ever issued by anyone.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace varnel::test {

inline constexpr std::string_view base62 = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
inline constexpr std::string_view base64Url = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
inline constexpr std::string_view base64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
inline constexpr std::string_view lowerHex = "0123456789abcdef";
inline constexpr std::string_view upperAlnum = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
inline constexpr std::string_view letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
inline constexpr std::string_view passwordBytes =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!#%&*+-=?^_~";

// One forged credential: the rule that should name it, a key it might sit
// under, and the value.
struct Forged {
  std::string rule, key, value;
};

class CredentialForge {
 public:
  explicit CredentialForge(std::uint32_t seed) : random_(seed) {}

  std::string of(std::string_view alphabet, std::size_t n) {
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out.push_back(alphabet[pick(random_)]);
    return out;
  }

  // GitHub's and npm's bodies: 30 random base-62 characters and their CRC32
  // in six base-62 digits.
  std::string checksummed() {
    const std::string body = of(base62, 30);
    std::uint32_t sum = std::uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size())));
    std::string digits(6, '0');
    for (std::size_t i = 6; i-- > 0 && sum > 0; sum /= 62) digits[i] = base62[sum % 62];
    return body + digits;
  }

  std::string jwt() {
    static constexpr std::string_view headers[] = {"eyJhbGciOiJIUzI1NiIsInR5cCI6IkpXVCJ9",
                                                   "eyJ0eXAiOiJKV1QiLCJhbGciOiJSUzI1NiJ9",
                                                   "eyJhbGciOiJFUzM4NCIsImtpZCI6IjEyMyJ9"};
    return std::string(headers[pickIndex(3)]) + "." + of(base64Url, 40) + "." + of(base64Url, 43);
  }

  std::string password() {
    std::string p = of(passwordBytes, 12 + pickIndex(12));
    p[0] = "ABCDEFGHJKLMNPQRSTUVWXYZ"[pickIndex(24)];
    p[1] = "23456789"[pickIndex(8)];
    return p;
  }

  // Every form once, in the order of the rule table.
  std::vector<Forged> everyForm() {
    const std::string awsId = "AKIA" + of(upperAlnum, 16);
    return {
        {"private-key", "tls.key",
         "-----BEGIN RSA PRIVATE KEY-----\n" + of(base64, 64) + "\n" + of(base64, 64) + "\n-----END RSA PRIVATE KEY-----"},
        {"jwt", "session", jwt()},
        {"slack-webhook", "alerts.url",
         "https://hooks.slack.com/services/T" + of(upperAlnum, 8) + "/B" + of(upperAlnum, 10) + "/" + of(base62, 24)},
        {"sentry-dsn", "SENTRY_DSN", "https://" + of(lowerHex, 32) + "@o" + of("0123456789", 6) +
                                         ".ingest.sentry.io/" + of("0123456789", 7)},
        {"azure-storage-key", "storage",
         "DefaultEndpointsProtocol=https;AccountName=acct" + of(lowerHex, 6) + ";AccountKey=" + of(base64, 86) +
             "==;EndpointSuffix=core.windows.net"},
        {"github-token", "ci.github", "ghp_" + checksummed()},
        {"github-fine-grained-token", "deploy",
         "github_pat_" + of(base62, 22) + "_" + of(base62, 59)},
        {"gitlab-token", "gitlab", "glpat-" + of(base64Url, 20)},
        {"slack-token", "slack.bot",
         "xoxb-" + of("0123456789", 12) + "-" + of("0123456789", 13) + "-" + of(base62, 24)},
        {"stripe-secret-key", "payments", "sk_live_" + of(base62, 99)},
        {"stripe-restricted-key", "payments.restricted", "rk_test_" + of(base62, 99)},
        {"aws-access-key-id", "aws.id", awsId},
        {"aws-secret-access-key", "AWS_SECRET_ACCESS_KEY", of(base64, 40)},
        {"google-api-key", "maps", "AIza" + of(base64Url, 35)},
        {"sendgrid-api-key", "mail", "SG." + of(base64Url, 22) + "." + of(base64Url, 43)},
        {"twilio-api-key", "sms", "SK" + of(lowerHex, 32)},
        {"twilio-account-sid", "sms.account", "AC" + of(lowerHex, 32)},
        {"npm-token", "registry", "npm_" + checksummed()},
        {"pypi-token", "upload", "pypi-AgEIcHlwaS5vcmc" + of(base64Url, 150)},
        {"huggingface-token", "hub", "hf_" + of(letters, 34)},
        {"anthropic-api-key", "llm", "sk-ant-api03-" + of(base64Url, 93) + "AA"},
        {"openai-project-key", "llm.project", "sk-proj-" + of(base64Url, 120)},
        {"openai-api-key", "llm.legacy", "sk-" + of(base62, 48)},
        {"url-password", "DATABASE_URL", "postgres://app:" + password() + "@db.internal:5432/app"},
        {"connection-string-password", "ConnectionStrings.Main",
         "Server=sql01;Database=app;User Id=app;Password=" + password() + ";"},
        {"credential-key", "DB_PASSWORD", password()},
    };
  }

 private:
  std::size_t pickIndex(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

  std::mt19937 random_;
};

}  // namespace varnel::test
