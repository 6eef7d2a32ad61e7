// The units that tune check's findings: path globs, the choice of codes,
// the repository file and inline suppressions.
#include <gtest/gtest.h>

#include "cli/finding_choice.h"
#include "cli/inline_suppressions.h"
#include "cli/path_glob.h"
#include "cli/repository_config.h"
#include "temp_folder.h"

namespace varnel::cli {
namespace {

using config::Severity;

Finding at(const std::string& path, std::int64_t line, const std::string& code) {
  return Finding{path, path, line, 1, Severity::warning, code, "Message.", "K"};
}

TEST(PathGlob, ElementsStarsAndDoubleStars) {
  struct Case {
    const char* glob;
    const char* path;
    bool matches;
  };
  const std::vector<Case> cases = {
      {"charts/**", "charts/app/values.yaml", true},  {"charts/**", "charts/values.yaml", true},
      {"charts/**", "other/charts/values.yaml", false}, {"**/values.yaml", "a/b/values.yaml", true},
      {"**/values.yaml", "values.yaml", true},         {"*.yaml", "deep/down/x.yaml", true},
      {"config/*.env", "config/a/b.env", false},        {"config/*.env", "config/.env", false},
      {"config/.env*", "config/.env.prod", true},       {"./ci/*.yml", "ci/build.yml", true},
      {"a/**/z.ini", "a/z.ini", true},                  {"a/**/z.ini", "a/b/c/z.ini", true},
  };
  for (const Case& c : cases) EXPECT_EQ(pathGlobMatch(c.glob, c.path), c.matches) << c.glob << " " << c.path;
}

TEST(FindingChoice, CodesByWordAndSelectIgnoreAndPaths) {
  EXPECT_EQ(findingCodeOf("secret"), "secret");
  EXPECT_EQ(findingCodeOf("unresolved-reference"), "unresolved reference");
  EXPECT_EQ(findingCodeOf("missing_baseline_key"), "missing baseline key");
  EXPECT_EQ(findingCodeOf("env_expression"), "env_expression");
  EXPECT_THROW(findingCodeOf("secrets"), CodeError);
  EXPECT_EQ(parseCodes("empty,duplicate"), (std::vector<std::string>{"empty", "duplicate"}));

  FindingChoice choice;
  choice.select = {"secret", "empty"};
  choice.ignore = {"secret"};
  choice.pathIgnores = {{{"charts/**"}, {"empty"}, "/repo"}};
  EXPECT_FALSE(choice.keeps(at("/repo/a.env", 1, "duplicate")));  // not selected
  EXPECT_FALSE(choice.keeps(at("/repo/a.env", 1, "secret")));     // ignored everywhere
  EXPECT_TRUE(choice.keeps(at("/repo/a.env", 1, "empty")));
  EXPECT_FALSE(choice.keeps(at("/repo/charts/app/values.yaml", 1, "empty")));
  EXPECT_TRUE(choice.keeps(at("/elsewhere/charts/x.yaml", 1, "empty")));
}

TEST(RepositoryConfig, FoundUpwardsToTheRepositoryRoot) {
  test::TempFolder root;
  root.write("repo/.git/HEAD", "ref: refs/heads/main\n");
  root.write("repo/a/b/keep", "");
  EXPECT_EQ(findRepositoryConfig(root / "repo/a/b"), std::nullopt);
  root.write(".varnel.toml", "");  // above the repository: not its file
  EXPECT_EQ(findRepositoryConfig(root / "repo/a/b"), std::nullopt);
  const std::string file = root.write("repo/.varnel.toml", "");
  EXPECT_EQ(findRepositoryConfig(root / "repo/a/b"), file);
  const std::string nearer = root.write("repo/a/.varnel.toml", "");
  EXPECT_EQ(findRepositoryConfig(root / "repo/a/b"), nearer);
}

TEST(RepositoryConfig, ReadsEveryChoice) {
  test::TempFolder root;
  const std::string file = root.write(".varnel.toml",
                                      "select = [\"secret\", \"empty\"]\n"
                                      "exclude = [\"vendor/**\"]\n"
                                      "secrets = \"broad\"\n"
                                      "fail-on = \"warning\"\n"
                                      "extended = false\n"
                                      "[[ignore]]\n"
                                      "paths = [\"charts/**\"]\n"
                                      "codes = [\"empty\"]\n");
  const RepositoryConfig c = readRepositoryConfig(file);
  EXPECT_EQ(c.select, (std::vector<std::string>{"secret", "empty"}));
  EXPECT_EQ(c.exclude, std::vector<std::string>{"vendor/**"});
  EXPECT_EQ(c.secrets, "broad");
  EXPECT_EQ(c.failOn, "warning");
  EXPECT_EQ(c.extended, false);
  ASSERT_EQ(c.ignores.size(), 1u);
  EXPECT_EQ(c.ignores[0].paths, std::vector<std::string>{"charts/**"});
  EXPECT_EQ(c.ignores[0].codes, std::vector<std::string>{"empty"});
  EXPECT_EQ(c.ignores[0].base, root.path());

  const std::string shortForm = root.write("b/.varnel.toml", "ignore = [\"duplicate\"]\n");
  EXPECT_EQ(readRepositoryConfig(shortForm).ignores[0].codes, std::vector<std::string>{"duplicate"});
}

TEST(RepositoryConfig, AMalformedFileNamesItsLine) {
  test::TempFolder root;
  struct Case {
    const char* text;
    const char* error;  // after "PATH:"
  };
  const std::vector<Case> cases = {
      {"select = [\"secret\"]\nselect = 3\n", "2: "},
      {"\n\nsecrets = \"loose\"\n", "3: secrets must be one of broad, precise"},
      {"fail-on = \"warning\"\ncolour = true\n", "2: unknown key \"colour\""},
      {"[[ignore]]\ncodes = [\"emptiness\"]\n", "2: unknown finding code \"emptiness\""},
      {"[[ignore]]\npaths = [\"a/**\"]\n", "1: [[ignore]] needs codes"},
      {"exclude = \"vendor\"\n", "1: exclude must be a list of strings"},
      {"\nextended = \"no\"\n", "2: extended must be true or false"},
      {"select = [\n", "1: Error while parsing array"},
  };
  for (const Case& c : cases) {
    const std::string file = root.write(".varnel.toml", c.text);
    try {
      readRepositoryConfig(file);
      ADD_FAILURE() << c.text;
    } catch (const RepositoryConfigError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(file + ":" + c.error, 0), 0u) << e.what();
    }
  }
}

TEST(InlineSuppressions, AtTheLineOrAloneBeforeIt) {
  const std::string env =
      "A=1  # varnel: ignore\n"        // 1: this line, every code
      "# varnel: ignore[secret,empty]\n"  // 2: line 3
      "B=\n"
      "C=a#varnel: ignore\n"             // 4: inside the value: none
      "D=2 # varnel: ignore[bogus]\n";   // 5
  const std::vector<Suppression> found = findSuppressions(env, "env");
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].covers, 1);
  EXPECT_TRUE(found[0].codes.empty());
  EXPECT_EQ(found[1].line, 2);
  EXPECT_EQ(found[1].covers, 3);
  EXPECT_EQ(found[1].codes, (std::vector<std::string>{"secret", "empty"}));
  EXPECT_EQ(found[2].codes, std::vector<std::string>{"bogus"});
  EXPECT_TRUE(findSuppressions("{\"a\": 1} # varnel: ignore", "json").empty());
  EXPECT_EQ(findSuppressions("k = v ; varnel: ignore", "ini").size(), 1u);
  EXPECT_TRUE(findSuppressions("k = v ; varnel: ignore", "toml").empty());
  EXPECT_EQ(findSuppressions("key: v # varnel: ignore[duplicate]", "yaml").size(), 1u);

  std::vector<Finding> findings = {at("/r/.env", 1, "secret"), at("/r/.env", 3, "empty"),
                                   at("/r/.env", 3, "duplicate"), at("/r/.env", 5, "empty"),
                                   at("/r/other.env", 1, "secret")};
  applySuppressions(findings, "/r/.env", found);
  std::vector<std::string> left;
  for (const Finding& f : findings) left.push_back(f.shown + ":" + std::to_string(f.line) + " " + f.code);
  EXPECT_EQ(left, (std::vector<std::string>{"/r/.env:3 duplicate", "/r/.env:5 empty", "/r/other.env:1 secret",
                                           "/r/.env:5 unused suppression"}));
  EXPECT_EQ(findings.back().severity, Severity::info);
}

}  // namespace
}  // namespace varnel::cli
