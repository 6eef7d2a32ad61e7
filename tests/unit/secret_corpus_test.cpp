// The labelled corpus of the secret detection: made-up credentials of every
// form the precise rules know, and values that only look like credentials,
// shaped as real configuration files have them (Helm charts, Kubernetes
// manifests, workflows, Compose files, package manifests, .env files), each
// written into files of all five formats. The test reports precision and
// recall of both modes and holds the precise mode to 95% of each.
#include <gtest/gtest.h>

#include <iomanip>
#include <iostream>
#include <map>

#include "credential_forge.h"
#include "model/key_path.h"
#include "model/text.h"
#include "readers/parse.h"

namespace varnel::config {
namespace {

struct Labelled {
  std::string key;  // a dotted path of plain names
  std::string value;
  bool secret = false;
  bool bare = false;  // a number or boolean, written without quotes where the format has them
};

// Values that stand in for, point to or only resemble a credential.
const std::vector<std::string> standIns = {
    "changeme", "your-api-key-here", "<password>", "xxxxxxxxxxxx", "***", "REDACTED", "example", "dummy",
    "null", "none", "${DB_PASSWORD}", "$SECRET", "{{ .Values.auth.password }}", "${{ secrets.API_TOKEN }}",
    "%(password)s", "#{vault.password}", "/run/secrets/db_password", "./certs/tls.key", "admin@example.org",
    "https://vault.internal:8200/v1/secret/data/app", "1.2.1", "3600", "30s", "PT5M", "true", "off", "my-release",
    "CHANGE_ME", "<%= ENV['SECRET'] %>",
};

const std::vector<std::string> credentialKeys = {
    "DB_PASSWORD", "auth.password", "api_key", "clientSecret", "SECRET_KEY_BASE", "smtp.pass", "jwt_secret",
    "github.token", "apiKey", "encryption_key", "privateKey", "oauth.client_secret",
};

// Shapes that real files have, word for word where users reported them.
std::vector<Labelled> reportedShapes() {
  return {
      {"spec.automountServiceAccountToken", "true", false, true},
      {"spec.endpoints.bearerTokenFile", "/var/run/secrets/kubernetes.io/serviceaccount/token"},
      {"project.authors.name", "Ada Lovelace"},
      {"dependencies.pbkdf2-password", "1.2.1"},
      {"CASSANDRA_NUM_TOKENS", "256", false, true},
      {"REDIS_PASSWORD", "null"},
      {"PASSWORD_MIN_LENGTH", "12", false, true},
      {"TOKEN_TTL", "3600", false, true},
      {"env.GITHUB_TOKEN", "${{ secrets.GITHUB_TOKEN }}"},
      {"environment.POSTGRES_PASSWORD", "${DB_PASSWORD}"},
      {"auth.existingSecret", "my-release-postgresql"},
      {"auth.secretName", "db-credentials"},
      {"serviceAccount.automountToken", "false", false, true},
      {"tokenizer", "bert-base-uncased"},
      {"passwordless", "true", false, true},
      {"auth.enabled", "true", false, true},
      {"auth.type", "basic"},
      {"token_endpoint", "https://login.example.org/oauth2/token"},
      {"password_hash_algorithm", "bcrypt"},
      {"api_key_header", "X-Api-Key"},
      {"secret_key_ref.key", "password"},
      {"tls.secretName", "ingress-tls"},
      {"resources", "{}"},
      {"hooks.passwordReset.template", "reset-password"},
      {"oauth.token_url", "https://github.com/login/oauth/access_token"},
      {"max_tokens", "4096", false, true},
      {"compass_dir", "north"},
      {"passport.strategy", "local"},
      {"bypass_cache", "false", false, true},
      {"session.cookie_name", "sid"},
      {"password.policy.min", "8", false, true},
      {"ca.crt", "-----BEGIN CERTIFICATE-----\\nMIIBszCCAVmgAwIBAgIUQ2FfYWJjZGVmZ2hpamtsbW5vcHFyc3R1dnd4eXo=\\n-----END CERTIFICATE-----"},
      {"ssh.publicKey", "ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIGq3xlUAbcdEFghIJklMNopQRstUVwxYZ01234567"},
      {"database.url", "postgres://app@db.internal:5432/app"},
      {"database.url", "postgres://user:password@localhost:5432/app"},
      {"cache.url", "redis://:${REDIS_PASSWORD}@cache:6379/0"},
      {"image", "registry.example.org/app:1.4.2"},
      {"sentry.environment", "production"},
      {"aws.region", "eu-west-1"},
      {"aws.access_key_id", "AKIAIOSFODNN7EXAMPLE"},
      {"aws.secret_access_key", "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY"},
      {"stripe.publishable", "pk_live_placeholder"},
      {"docs.example", "ghp_xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
      {"token_type", "Bearer"},
      {"SECRET_ROTATION_DAYS", "90", false, true},
      {"vault.secret_path", "secret/data/app"},
      {"keycloak.client_secret", "**********"},
      {"mail.password", "your-password-here"},
      {"APP_KEY", "base64:CHANGE_ME"},
      {"spring.datasource.password", "${SPRING_DATASOURCE_PASSWORD:}"},
  };
}

// Random-looking values that are no credentials: digests, identifiers,
// checksums, public material.
std::vector<Labelled> lookalikes(test::CredentialForge& forge, int rounds) {
  std::vector<Labelled> out;
  for (int i = 0; i < rounds; ++i) {
    out.push_back({"build.commit", forge.of(test::lowerHex, 40)});
    out.push_back({"image.digest", "sha256:" + forge.of(test::lowerHex, 64)});
    out.push_back({"packages.integrity", "sha512-" + forge.of(test::base64, 86) + "=="});
    out.push_back({"metadata.uid", forge.of(test::lowerHex, 8) + "-" + forge.of(test::lowerHex, 4) + "-4" +
                                        forge.of(test::lowerHex, 3) + "-a" + forge.of(test::lowerHex, 3) + "-" +
                                        forge.of(test::lowerHex, 12)});
    out.push_back({"checksum", forge.of(test::lowerHex, 32)});
    out.push_back({"service.host", "svc-" + forge.of("abcdefghijklmnopqrstuvwxyz", 10) + ".namespace-" +
                                        forge.of("abcdefghijklmnopqrstuvwxyz", 8) + ".cluster-local"});
    out.push_back({"task.id", "task-" + forge.of(test::base62, 24)});
    out.push_back({"cache.key", "v1-deps-" + forge.of(test::lowerHex, 40)});
  }
  return out;
}

std::vector<Labelled> corpus() {
  test::CredentialForge forge(2026);
  std::vector<Labelled> items;
  for (int round = 0; round < 12; ++round) {
    for (test::Forged& f : forge.everyForm()) {
      std::string key = f.rule == "credential-key" ? credentialKeys[std::size_t(round) % credentialKeys.size()] : f.key;
      items.push_back({key, f.value, true});
    }
  }
  for (const std::string& key : credentialKeys) {
    for (const std::string& value : standIns) {
      const bool bare = value == "3600" || value == "true";
      items.push_back({key, value, false, bare});
    }
  }
  for (Labelled& shape : reportedShapes()) items.push_back(std::move(shape));
  for (Labelled& like : lookalikes(forge, 30)) items.push_back(std::move(like));
  return items;
}

std::vector<std::string> segments(const std::string& key) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t dot = key.find('.'); dot != std::string::npos; dot = key.find('.', from)) {
    parts.push_back(key.substr(from, dot - from));
    from = dot + 1;
  }
  parts.push_back(key.substr(from));
  return parts;
}

// "clientSecret" as a .env name: CLIENT_SECRET.
std::string envName(const std::string& key) {
  std::string out;
  for (std::size_t i = 0; i < key.size(); ++i) {
    const char c = key[i];
    const bool hump = i > 0 && c >= 'A' && c <= 'Z' && key[i - 1] >= 'a' && key[i - 1] <= 'z';
    if (hump) out.push_back('_');
    out.push_back(c == '.' || c == '-' ? '_' : char(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
  }
  return out;
}

std::string quoted(const std::string& value) {
  std::string out;
  appendJsonString(out, value);
  return out;
}

// Double-quoted .env text knows \n, \" and \\ only.
std::string envQuoted(const std::string& value) {
  std::string out = "\"";
  for (const char c : value) {
    if (c == '\n') {
      out += "\\n";
    } else {
      if (c == '"' || c == '\\') out.push_back('\\');
      out.push_back(c);
    }
  }
  return out + "\"";
}

std::string oneLine(const std::string& value) {
  std::string out;
  for (const char c : value) out += c == '\n' ? std::string("\\n") : std::string(1, c);
  return out;
}

std::string scalar(const Labelled& item) { return item.bare ? item.value : quoted(item.value); }

// One group per item keeps every key path apart; the expected path is
// returned with the text.
struct Written {
  std::string text;
  std::map<std::string, const Labelled*> expected;
};

Written render(const std::string& format, const std::vector<Labelled>& items) {
  Written w;
  if (format == "json") w.text = "{";
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Labelled& item = items[i];
    const std::string group = "g" + std::to_string(i);
    const std::vector<std::string> path = segments(item.key);
    if (format == "env") {
      const std::string name = envName(group + "_" + item.key);
      const bool multiline = item.value.find_first_of("\n'") != std::string::npos;
      w.text += name + "=" + (multiline ? envQuoted(item.value) : "'" + item.value + "'") + "\n";
      w.expected[name] = &item;
    } else if (format == "ini") {
      // An INI value stays on its line; a key block's line breaks are written as "\n".
      w.text += "[" + group + "]\n" + item.key + " = " + oneLine(item.value) + "\n";
      w.expected[Child(group, item.key)] = &item;
    } else if (format == "toml") {
      w.text += group + "." + item.key + " = " + scalar(item) + "\n";
      w.expected[group + "." + item.key] = &item;
    } else if (format == "yaml") {
      w.text += group + ":\n";
      for (std::size_t d = 0; d + 1 < path.size(); ++d) w.text += std::string(2 * (d + 1), ' ') + path[d] + ":\n";
      w.text += std::string(2 * path.size(), ' ') + path.back() + ": " + scalar(item) + "\n";
      w.expected[group + "." + item.key] = &item;
    } else {
      w.text += std::string(i ? "," : "") + quoted(group) + ":";
      for (std::size_t d = 0; d + 1 < path.size(); ++d) w.text += "{" + quoted(path[d]) + ":";
      w.text += "{" + quoted(path.back()) + ":" + scalar(item) + "}" + std::string(path.size() - 1, '}');
      w.expected[group + "." + item.key] = &item;
    }
  }
  if (format == "json") w.text += "}";
  return w;
}

struct Tally {
  int truePositives = 0, falsePositives = 0, falseNegatives = 0, trueNegatives = 0;
  double precision() const { return double(truePositives) / std::max(1, truePositives + falsePositives); }
  double recall() const { return double(truePositives) / std::max(1, truePositives + falseNegatives); }
};

Tally measure(SecretDetection mode, const std::vector<Labelled>& items, std::vector<std::string>& wrong) {
  Tally t;
  const std::map<std::string, std::string> names = {
      {"env", ".env"}, {"ini", "c.ini"}, {"toml", "c.toml"}, {"yaml", "c.yaml"}, {"json", "c.json"}};
  for (const auto& [format, name] : names) {
    const Written w = render(format, items);
    ParseOptions options;
    options.secrets = mode;
    const Document doc = Parse(name, w.text, options);
    EXPECT_TRUE(doc.Valid) << format << ": " << (doc.Diagnostics.empty() ? "" : doc.Diagnostics[0].Sentence() + " line " + std::to_string(doc.Diagnostics[0].Line));
    std::size_t seen = 0;
    for (const Entry& e : doc.Entries) {
      const auto label = w.expected.find(std::string(e.Key));
      if (label == w.expected.end()) continue;
      ++seen;
      const bool secret = label->second->secret;
      if (e.Secret && secret) ++t.truePositives;
      if (e.Secret && !secret) ++t.falsePositives;
      if (!e.Secret && secret) ++t.falseNegatives;
      if (!e.Secret && !secret) ++t.trueNegatives;
      if (e.Secret != secret) wrong.push_back(format + " " + std::string(e.Key) + "=" + label->second->value);
    }
    EXPECT_EQ(seen, items.size()) << format;
  }
  return t;
}

void report(const char* mode, const Tally& t) {
  std::cout << std::fixed << std::setprecision(1) << mode << ": precision " << 100 * t.precision() << "%, recall "
            << 100 * t.recall() << "% (" << t.truePositives << " found, " << t.falsePositives << " false, "
            << t.falseNegatives << " missed, " << t.trueNegatives << " rightly left)\n";
}

TEST(SecretCorpus, PreciseModeHoldsNinetyFivePercentOfPrecisionAndRecall) {
  const std::vector<Labelled> items = corpus();
  const auto credentials = std::count_if(items.begin(), items.end(), [](const Labelled& l) { return l.secret; });
  ASSERT_GE(credentials, 300);
  ASSERT_GE(std::ptrdiff_t(items.size()) - credentials, 600);

  std::vector<std::string> broadWrong, preciseWrong;
  const Tally broad = measure(SecretDetection::broad, items, broadWrong);
  const Tally precise = measure(SecretDetection::precise, items, preciseWrong);
  std::cout << credentials << " credentials and " << items.size() - std::size_t(credentials)
            << " non-credentials, each in five formats\n";
  report("broad", broad);
  report("precise", precise);
  for (const std::string& line : preciseWrong) std::cout << "  precise mode wrong on " << line << "\n";
  EXPECT_GE(precise.precision(), 0.95);
  EXPECT_GE(precise.recall(), 0.95);
}

}  // namespace
}  // namespace varnel::config
