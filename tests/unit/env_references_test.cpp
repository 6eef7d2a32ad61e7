#include "readers/env_references.h"

#include <gtest/gtest.h>

#include "readers/parse.h"
#include "test_support.h"

namespace varnel::config {
namespace {

using test::entryLines;
using Strings = std::vector<std::string>;

// Warnings and infos without the post-pass: "code key line reference".
Strings referenceFindings(const Document& doc) {
  Strings out;
  for (const auto& d : doc.Diagnostics) {
    if (Word(d.Code) == "summary" || Word(d.Code) == "empty" || Word(d.Code) == "secret") continue;
    const std::string reference(d.Reference());
    out.push_back(std::string(Word(d.Code)) + " " + std::string(d.Key) + " " + std::to_string(d.Line) +
                  (reference.empty() ? "" : " " + reference));
  }
  return out;
}

Strings values(const Document& doc) {
  Strings out;
  for (const auto& e : doc.Entries) out.push_back(std::string(e.Key) + "=" + std::string(e.Value));
  return out;
}

Strings flagged(const Document& doc, bool Entry::*flag) {
  Strings out;
  for (const auto& e : doc.Entries) {
    if (e.*flag) out.push_back(std::string(e.Key));
  }
  return out;
}

TEST(EnvReferences, FindingsAndEffectiveValues) {
  struct Case {
    std::string text;
    Strings values, findings;
  };
  const std::vector<Case> cases = {
      {"A=$X", {"A=$X"}, {"unresolved reference A 1 X"}},
      {"A=$X$X\nB=${X}", {"A=$X$X", "B=${X}"}, {"unresolved reference A 1 X", "unresolved reference B 2 X"}},
      {"A=${B}\nB=${A}", {"A=${B}", "B=${A}"}, {"cyclic reference B 2 A"}},
      {"A=$A", {"A=$A"}, {"cyclic reference A 1 A"}},
      {"C=z\nB=${C}y\nA=${B}x", {"C=z", "B=zy", "A=zyx"}, {}},
      {"A=$B$B-${B}\nB=ab", {"A=abab-ab", "B=ab"}, {}},
      {"A=${B:-fallback}\nB=1", {"A=${B:-fallback}", "B=1"}, {"env_expression A 1"}},
      {"A='$B'\nB=1", {"A=$B", "B=1"}, {}},
      {"A=\"$B \\$B $$B\"\nB=1", {"A=1 $B $$B", "B=1"}, {}},
      // Unresolved first, in sorted variable order; then the walk's findings.
      {"Z=$missing\nB=${A}\nA=${B}\nC=$nope $nope $other",
       {"Z=$missing", "B=${A}", "A=${B}", "C=$nope $nope $other"},
       {"unresolved reference C 4 nope", "unresolved reference C 4 other", "unresolved reference Z 1 missing",
        "cyclic reference B 2 A"}},
      // Names that share a long beginning, and names that begin another,
      // still sort by their bytes.
      {"APP_SETTING_B=$u\nAPP_SETTING_A_10=$u\nAPP_SETTING_A=$u\nAPP_SETTING_A_2=$u\nAPP_SETTING_=$u",
       {"APP_SETTING_B=$u", "APP_SETTING_A_10=$u", "APP_SETTING_A=$u", "APP_SETTING_A_2=$u", "APP_SETTING_=$u"},
       {"unresolved reference APP_SETTING_ 5 u", "unresolved reference APP_SETTING_A 3 u",
        "unresolved reference APP_SETTING_A_10 2 u", "unresolved reference APP_SETTING_A_2 4 u",
        "unresolved reference APP_SETTING_B 1 u"}},
      {"X_1234567890A=$u\nX_1234567890=$u\nX_12345678=$u\nX_1234567=$u",
       {"X_1234567890A=$u", "X_1234567890=$u", "X_12345678=$u", "X_1234567=$u"},
       {"unresolved reference X_1234567 4 u", "unresolved reference X_12345678 3 u",
        "unresolved reference X_1234567890 2 u", "unresolved reference X_1234567890A 1 u"}},
      // A variable that draws on an unexpanded one is left as written, silently.
      {"A=$X\nB=${A}!\nC=$B", {"A=$X", "B=${A}!", "C=$B"}, {"unresolved reference A 1 X"}},
      {"A=$B\nB=$C\nC=$B\nD=$A", {"A=$B", "B=$C", "C=$B", "D=$A"}, {"cyclic reference C 3 B"}},
      {"A=\"one\ntwo\nthree $X\"", {"A=one\ntwo\nthree $X"}, {"unresolved reference A 3 X"}},
  };
  for (const auto& c : cases) {
    const Document doc = Parse(".env", c.text);
    EXPECT_EQ(values(doc), c.values) << c.text;
    EXPECT_EQ(referenceFindings(doc), c.findings) << c.text;
  }
}

TEST(EnvReferences, LineOfAReferenceInsideAMultiLineValue) {
  const Document doc = Parse(".env", "\n\n\n\n\n\n\n\n\nA=\"x\ny\nz $X\"\n");
  EXPECT_EQ(referenceFindings(doc), Strings{"unresolved reference A 12 X"});
}

TEST(EnvReferences, InvalidDocumentGetsNoDiagnosis) {
  const Document doc = Parse(".env", "A=$X\n1B=2\n");
  EXPECT_EQ(test::findings(doc), Strings{"error syntax  2"});
  EXPECT_EQ(values(doc), Strings{"A=$X"});
}

TEST(EnvReferences, EmptyAndSecretFlagsFollowExpansion) {
  struct Case {
    std::string text;
    Strings empty, secret;
  };
  const std::string pat = "ghp_" + std::string(36, 'A');
  const std::vector<Case> cases = {
      {"A=${B}\nB=", {"A", "B"}, {}},
      {"A=${B}  \nB=\" \"", {"A", "B"}, {}},
      {"TOKEN=abc123\nURL=x${TOKEN}\nR=$URL\nS=$R\nN=plain", {}, {"TOKEN", "URL", "R", "S"}},
      // Propagation does not need the expansion to succeed.
      {"PASSWORD=hunter2\nA=${PASSWORD}${MISSING}\nB=$A", {}, {"PASSWORD", "A", "B"}},
      {"PASSWORD=hunter2\nA=${PASSWORD}${A}", {}, {"PASSWORD", "A"}},
      // The expanded value itself looks like a credential.
      {"A=ghp_${B}\nB=" + std::string(36, 'A'), {}, {"A"}},
      {"PASSWORD=\nA=${PASSWORD}", {"PASSWORD", "A"}, {}},
  };
  for (const auto& c : cases) {
    const Document doc = Parse(".env", c.text);
    EXPECT_EQ(flagged(doc, &Entry::Empty), c.empty) << c.text;
    EXPECT_EQ(flagged(doc, &Entry::Secret), c.secret) << c.text;
  }
}

TEST(EnvReferences, PostPassReportsExpandedFlags) {
  const Document doc = Parse(".env", "A=${B}\nB=\nTOKEN=t\nU=$TOKEN");
  EXPECT_EQ(test::findings(doc),
            (Strings{"warning empty A 0", "warning empty B 0", "warning secret TOKEN 0", "warning secret U 0"}));
}

TEST(EnvReferences, ReplacementBound) {
  // Twenty copies of 1 MiB would pass 16 MiB: refused before building them.
  std::string text = "B=" + std::string(1 << 20, 'b') + "\nA=";
  for (int i = 0; i < 20; ++i) text += "${B}";
  text += "\nC=$A\n";
  const Document doc = Parse(".env", text);
  EXPECT_EQ(referenceFindings(doc), Strings{"reference limit A 0"});
  EXPECT_EQ(doc.Diagnostics[0].Sentence(),
            "Reference expansion exceeds the bounded preview limit; the original expression is retained.");
  EXPECT_EQ(doc.Entries[1].Value.size(), 20u * 4);
  EXPECT_EQ(doc.Entries[2].Value, "$A");
}

TEST(EnvReferences, FileBound) {
  // B counts 4 MiB, three copies in A 12 MiB: exactly 16 MiB is allowed, and
  // every later expanded byte is over, even of a value without references.
  const std::string b = "B=" + std::string(4 << 20, 'b') + "\n";
  const Document exact = Parse(".env", b + "A=$B$B$B\nC=ok\nD=\n");
  EXPECT_EQ(referenceFindings(exact), Strings{"reference limit C 0"});
  EXPECT_EQ(exact.Entries[1].Value.size(), std::size_t(12) << 20);

  const Document over = Parse(".env", b + "A=$B$B${B}x\nC=ok\n");
  EXPECT_EQ(referenceFindings(over), Strings{"reference limit A 0"});
  EXPECT_EQ(over.Entries[1].Value, "$B$B${B}x");
  EXPECT_EQ(over.Entries[2].Value, "ok");
}

TEST(EnvReferences, EscapedTokenTextIsNotATokenOfItsOwn) {
  const Document doc = Parse(".env", "B=x\nA=\"VARNEL_REFERENCE\\_0_END${B}\"\n");
  EXPECT_EQ(values(doc), (Strings{"B=x", "A=VARNEL_REFERENCE_0_ENDx"}));
}

TEST(EnvReferences, LargeShapesFinish) {
  // Each completes without deep recursion; timing belongs to the benchmark.
  std::string chain;
  for (int i = 0; i < 50000; ++i)
    chain += "V" + std::to_string(100000 + i) + "=${V" + std::to_string(100001 + i) + "}\n";
  chain += "V150000=end\n";
  const Document resolved = Parse(".env", chain);
  EXPECT_TRUE(referenceFindings(resolved).empty());
  EXPECT_EQ(resolved.Entries.front().Value, "end");

  const Document cycle = Parse(".env", chain + "V150000=$V100000\n");
  EXPECT_EQ(referenceFindings(cycle), (Strings{"duplicate V150000 50002", "cyclic reference V150000 50002 V100000"}));

  std::string many = "B=x\nA=";
  for (int i = 0; i < 100000; ++i) many += "$B";
  const Document refs = Parse(".env", many);
  EXPECT_EQ(refs.Entries[1].Value, std::string(100000, 'x'));
}

TEST(EnvReferences, ApplicationFixture) {
  const Document doc = Parse("app.env", test::readFile(VARNEL_FIXTURES_DIR "/env/app.env"));
  EXPECT_EQ(values(doc),
            (Strings{"APP_NAME=shop", "APP_ENV=production", "DB_HOST=db.internal", "DB_PORT=5432",
                     "DB_PASSWORD=s3cr3t$", "DATABASE_URL=postgres://app:s3cr3t$@db.internal:5432/shop",
                     "CACHE_URL=${REDIS_URL:-redis://localhost}", "GREETING=Hello,\nworld", "LOG_DIR=${HOME}/logs"}));
  EXPECT_EQ(test::findings(doc), (Strings{"info env_expression CACHE_URL 9", "warning unresolved reference LOG_DIR 12",
                                          "warning secret DB_PASSWORD 0", "warning secret DATABASE_URL 0"}));
  EXPECT_EQ(doc.EnvLines.size(), 12u);
}

}  // namespace
}  // namespace varnel::config
