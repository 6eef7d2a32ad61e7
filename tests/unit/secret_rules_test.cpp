#include "model/secret_rules.h"

#include <gtest/gtest.h>

#include "credential_forge.h"
#include "model/credential_key.h"
#include "model/value_filters.h"
#include "readers/parse.h"

namespace varnel::config {
namespace {

std::string preciseRule(std::string_view key, std::string_view value) {
  return std::string(Word(PreciseSecretRule(key, value)));
}

TEST(PreciseSecretRule, NamesEachFormOfTheTable) {
  test::CredentialForge forge(7);
  for (int round = 0; round < 20; ++round) {
    for (const test::Forged& f : forge.everyForm()) EXPECT_EQ(preciseRule(f.key, f.value), f.rule) << f.value;
  }
}

struct Case {
  const char* key;
  const char* value;
  const char* rule;  // "" when no rule holds
};

TEST(PreciseSecretRule, LeavesWhatOnlyLooksLikeACredentialAlone) {
  test::CredentialForge forge(11);
  const std::string good = "ghp_" + forge.checksummed();
  std::string badSum = good;
  badSum.back() = badSum.back() == 'A' ? 'B' : 'A';
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"k", badSum},                                              // the checksum does not hold
      {"k", "ghp_" + forge.of(test::base62, 35)},                 // one short
      {"k", "x" + good},                                          // inside a word
      {"k", "sk_live_xxxxxxxxxxxxxxxxxxxxxxxxxxxx"},              // no randomness
      {"k", "AKIAIOSFODNN7EXAMPLE"},                              // AWS's own example
      {"k", "eyJzdWIiOiIxIn0.eyJzdWIiOiIxIn0.c2lnbmF0dXJlZm9v"},  // a header without alg
      {"k", "part1.part2.part3"},
      {"k", "-----BEGIN PRIVATE KEY-----\n...\n-----END PRIVATE KEY-----"},
      {"k", "-----BEGIN PUBLIC KEY-----\n" + forge.of(test::base64, 64)},
      {"k", "https://hooks.slack.com/services/T000/B000/XXXXXXXX"},
      {"k", "postgres://user:password@localhost:5432/app"},
      {"k", "postgres://app:${DB_PASSWORD}@db:5432/app"},
      {"k", "Server=sql;Password=<your-password>;"},
  };
  for (const auto& [key, value] : cases) EXPECT_EQ(preciseRule(key, value), "") << value;
}

// Every false positive and every miss of the broad heuristic that users
// reported, in precise mode.
TEST(PreciseSecretRule, ReportedFalsePositivesAndMisses) {
  const std::vector<Case> cases = {
      {"spec.automountServiceAccountToken", "true", ""},
      {"spec.endpoints[0].bearerTokenFile", "/var/run/secrets/kubernetes.io/serviceaccount/token", ""},
      {"project.authors[0].name", "Ada Lovelace", ""},
      {"dependencies.pbkdf2-password", "1.2.1", ""},
      {"CASSANDRA_NUM_TOKENS", "256", ""},
      {"REDIS_PASSWORD", "null", ""},
      {"PASSWORD_MIN_LENGTH", "12", ""},
      {"TOKEN_TTL", "3600", ""},
      {"jobs.build.env.GITHUB_TOKEN", "${{ secrets.GITHUB_TOKEN }}", ""},
      {"services.db.environment.POSTGRES_PASSWORD", "${DB_PASSWORD}", ""},
      {"SENTRY_DSN", "https://0123456789abcdef0123456789abcdef@o450123.ingest.sentry.io/5512345", "sentry-dsn"},
      {"notify", "https://hooks.slack.com/services/T01ABCDEF/B02GHIJKLMN/q8Zr4TnV2xKd7LpW3sYb9Mfe", "slack-webhook"},
      {"billing.key", "sk_live_51HqLr2Kx9Pd0Vw7YtZc3Nb8Qa5Ue1Mf4Gh6Jk", "stripe-secret-key"},
  };
  for (const Case& c : cases) EXPECT_EQ(preciseRule(c.key, c.value), c.rule) << c.key << "=" << c.value;
}

TEST(PreciseSecretRule, CredentialKeysNeedACredentialsStrength) {
  const std::vector<Case> cases = {
      {"DB_PASSWORD", "Zq7#mP2vLx9!", "credential-key"},
      {"auth.client_secret", "7f3c9a1e5b2d4f6a8c0e1b3d5f7a9c2e", "credential-key"},
      {"SECRET_KEY_BASE", "a1b2c3d4e5f6a7b8c9d0e1f2a3b4c5d6e7f8a9b0", "credential-key"},
      {"apiKey", "Kd83jfLq02mZ", "credential-key"},
      {"APIKey", "Kd83jfLq02mZ", "credential-key"},
      {"DB_PASSWORD", "hunter2", ""},               // too short
      {"DB_PASSWORD", "aaaaaaaaaaaa", ""},          // one class, no variety
      {"DB_PASSWORD", "changeme", ""},
      {"DB_PASSWORD", "your-password-here", ""},
      {"DB_PASSWORD", "<password>", ""},
      {"DB_PASSWORD", "xxxxxxxxxxxx", ""},
      {"DB_PASSWORD", "********", ""},
      {"DB_PASSWORD", "REDACTED", ""},
      {"DB_PASSWORD", "example-password-1", ""},
      {"DB_PASSWORD", "dummy", ""},
      {"DB_PASSWORD", "none", ""},
      {"DB_PASSWORD", "$DB_PASS", ""},
      {"DB_PASSWORD", "{{ .Values.password }}", ""},
      {"DB_PASSWORD", "%(db_password)s", ""},
      {"DB_PASSWORD", "#{db.password}", ""},
      {"API_TOKEN", "30s", ""},
      {"API_TOKEN", "PT15M", ""},
      {"API_TOKEN", "ops@example.org", ""},
      {"API_TOKEN", "https://auth.internal/token", ""},
      {"API_TOKEN", "./secrets/api-token.txt", ""},
      {"DB_PASSWORD_FILE", "Zq7#mP2vLx9!", ""},
      {"DB_PASSWORD_PATH", "Zq7#mP2vLx9!", ""},
      {"secretName", "db-credentials-9f2a", ""},
      {"auth.existingSecret", "Release-Db-Credentials", ""},
      {"tokenizer", "Kd83jfLq02mZ", ""},
      {"passwordless", "Kd83jfLq02mZ", ""},
      {"authors", "Kd83jfLq02mZ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(preciseRule(c.key, c.value), c.rule) << c.key << "=" << c.value;
}

TEST(CredentialKey, SplitsTheLastElementIntoWords) {
  EXPECT_EQ(keyWords("automountServiceAccountToken"),
            (std::vector<std::string>{"automount", "service", "account", "token"}));
  EXPECT_EQ(keyWords("APIKey"), (std::vector<std::string>{"api", "key"}));
  EXPECT_EQ(keyWords("DB_PASS-2"), (std::vector<std::string>{"db", "pass", "2"}));
  EXPECT_EQ(lastKeyElement("a.b[\"api key\"]"), "api key");
  EXPECT_EQ(lastKeyElement("users[3].password"), "password");
  EXPECT_EQ(lastKeyElement("tokens[0]"), "tokens");
}

TEST(ValueFilters, NameTheFirstThatHolds) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"", "empty"},          {"changeme", "placeholder-word"}, {"<token>", "placeholder-marker"},
      {"${X}", "template"},   {"off", "boolean"},               {"-12.5", "number"},
      {"^1.2.1", "version"},  {"15m", "duration"},              {"/etc/app.key", "file-path"},
      {"a@b.io", "email"},    {"https://x.io/a", "url"},        {"my-release", "name"},
      {"Zq7#mP2vLx9!", ""},
  };
  for (const auto& [value, filter] : cases) EXPECT_EQ(nonCredentialFilter(value), filter) << value;
}

TEST(SecretRuleOf, BroadModeStaysThePossibleSecretHeuristic) {
  EXPECT_EQ(SecretRuleOf("TOKEN_TTL", "3600", SecretDetection::broad), SecretRule::credentialName);
  EXPECT_EQ(SecretRuleOf("k", "AKIAABCDEFGHIJKLMNOP", SecretDetection::broad), SecretRule::credentialValue);
  EXPECT_EQ(SecretRuleOf("host", "db", SecretDetection::broad), SecretRule::none);
  EXPECT_EQ(SecretRuleOf("TOKEN_TTL", "3600", SecretDetection::precise), SecretRule::none);
}

TEST(ParsePrecise, NamesTheRuleInTheFinding) {
  ParseOptions precise;
  precise.secrets = SecretDetection::precise;
  const Document doc = Parse(".env", "TOKEN_TTL=3600\nSTRIPE=sk_live_51HqLr2Kx9Pd0Vw7YtZc3Nb8Qa5Ue1Mf4Gh6Jk\n", precise);
  std::vector<std::string> sentences;
  for (const Diagnostic& d : doc.Diagnostics) {
    if (d.Code == Code::secret) sentences.push_back(std::string(d.Key) + ": " + d.Sentence());
  }
  EXPECT_EQ(sentences, std::vector<std::string>{"STRIPE: Possible secret (stripe-secret-key). Review before sharing."});
  const Document broad = Parse(".env", "TOKEN_TTL=3600\n");
  ASSERT_EQ(broad.Diagnostics.size(), 2u);
  EXPECT_EQ(broad.Diagnostics[0].Sentence(), "Possible secret. Review before sharing.");
}

// The reported shapes as files carry them, read through the parse options.
TEST(ParsePrecise, ReportedShapesInTheirFiles) {
  ParseOptions precise;
  precise.secrets = SecretDetection::precise;
  const auto secrets = [&](std::string_view name, std::string_view text) {
    std::vector<std::string> keys;
    for (const Entry& e : Parse(name, text, precise).Entries) {
      if (e.Secret) keys.push_back(std::string(e.Key) + " " + std::string(Word(e.Rule)));
    }
    return keys;
  };
  EXPECT_EQ(secrets("pod.yaml",
                    "spec:\n  automountServiceAccountToken: true\n  endpoints:\n"
                    "    - bearerTokenFile: /var/run/secrets/kubernetes.io/serviceaccount/token\n"),
            std::vector<std::string>{});
  EXPECT_EQ(secrets("pyproject.toml", "[project]\nauthors = [{name = \"Ada Lovelace\"}]\n"), std::vector<std::string>{});
  EXPECT_EQ(secrets("package.json", R"({"dependencies": {"pbkdf2-password": "1.2.1"}})"), std::vector<std::string>{});
  EXPECT_EQ(secrets(".env",
                    "CASSANDRA_NUM_TOKENS=256\nREDIS_PASSWORD=null\nPASSWORD_MIN_LENGTH=12\nTOKEN_TTL=3600\n"
                    "POSTGRES_PASSWORD=${DB_PASSWORD}\n"
                    "SENTRY_DSN=https://0123456789abcdef0123456789abcdef@o450123.ingest.sentry.io/5512345\n"
                    "SLACK=https://hooks.slack.com/services/T01ABCDEF/B02GHIJKLMN/q8Zr4TnV2xKd7LpW3sYb9Mfe\n"
                    "STRIPE=sk_live_51HqLr2Kx9Pd0Vw7YtZc3Nb8Qa5Ue1Mf4Gh6Jk\n"),
            (std::vector<std::string>{"SENTRY_DSN sentry-dsn", "SLACK slack-webhook", "STRIPE stripe-secret-key"}));
  EXPECT_EQ(secrets("ci.yaml", "env:\n  GITHUB_TOKEN: ${{ secrets.GITHUB_TOKEN }}\n"), std::vector<std::string>{});
  EXPECT_EQ(secrets("app.ini", "[db]\npassword = Zq7#mP2vLx9!\n"), std::vector<std::string>{"db.password credential-key"});
}

// A variable that draws on a possible secret becomes one in either mode.
TEST(ParsePrecise, SecretsPropagateThroughReferences) {
  for (const SecretDetection mode : {SecretDetection::broad, SecretDetection::precise}) {
    ParseOptions options;
    options.secrets = mode;
    const Document doc =
        Parse(".env", "PW=Zq7mP2vLx9wQ\nDB_PASSWORD=${PW}\nURL=postgres://db/${DB_PASSWORD}\nHOST=db\n", options);
    ASSERT_EQ(doc.Entries.size(), 4u);
    EXPECT_TRUE(doc.Entries[1].Secret);
    EXPECT_TRUE(doc.Entries[2].Secret) << int(mode);
    EXPECT_EQ(doc.Entries[2].Rule, SecretRule::reference);
    EXPECT_FALSE(doc.Entries[3].Secret);
  }
}

}  // namespace
}  // namespace varnel::config
