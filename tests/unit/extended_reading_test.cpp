// The extended reading, on small files shaped like those of real projects,
// each read both ways: without the switch a file reads exactly as it always
// has (refused, with the hint that the switch reads it); with it, as its own
// tools read it.
#include <gtest/gtest.h>

#include "readers/parse.h"
#include "test_support.h"

namespace varnel::config {
namespace {

using Strings = std::vector<std::string>;

// Only the extended switch is set; every other option keeps its default.
Document readExtended(const std::string& path, const std::string& text) {
  ParseOptions options;
  options.extended = true;
  return Parse(path, text, options);
}

// "key|type|value|depth@line" per entry.
Strings placedEntries(const Document& doc) {
  Strings out;
  for (const Entry& e : doc.Entries) {
    out.push_back(std::string(e.Key) + "|" + std::string(Word(e.Type)) + "|" + std::string(e.Value) + "|" +
                  std::to_string(e.Depth) + "@" + std::to_string(e.Line));
  }
  return out;
}

// Returns the sentence of the first error-severity diagnostic and skips warnings. It returns an
// empty string when there is no error.
std::string refusal(const Document& doc) {
  for (const Diagnostic& d : doc.Diagnostics) {
    if (d.Severity == Severity::error) return d.Sentence();
  }
  return "";
}

// These sentences are compared whole with Diagnostic::Sentence(), so a change of wording in a
// reader must be made here too.
const std::string yamlSyntax =
    "Invalid YAML syntax or unsupported structure. Check quoting, delimiters and duplicate declarations.";
const std::string jsonSyntax =
    "Invalid JSON syntax or unsupported structure. Check quoting, delimiters and duplicate declarations.";
const std::string iniSyntax =
    "Invalid INI syntax or unsupported structure. Check quoting, delimiters and duplicate declarations.";
const std::string multipleYaml = "Multiple YAML documents are unsupported. Inspect each document separately.";
const std::string yamlMerge = "YAML merge keys are unsupported. Expand merged mappings before comparison.";
const std::string unsupported = "Unsupported configuration format.";
const std::string limits = "Configuration exceeds structural limits.";

// Each case is one file read both ways. refusedWithout is the error the default reading gives, and
// entries are the placed lines the extended reading must give.
struct Case {
  std::string what, path, text;
  std::string refusedWithout;  // the refusal of the specified reading
  Strings entries;             // with the extended reading
};

void expectBothReadings(const Case& c) {
  // Parse without options is the default reading. The file must be refused with no partial entries
  // and with ExtendedReads set, which is the flag behind the hint.
  const Document specified = Parse(c.path, c.text);
  EXPECT_FALSE(specified.Valid) << c.what;
  EXPECT_TRUE(specified.Entries.empty()) << c.what;
  EXPECT_EQ(refusal(specified), c.refusedWithout) << c.what;
  EXPECT_TRUE(specified.ExtendedReads) << c.what;

  const Document extended = readExtended(c.path, c.text);
  EXPECT_TRUE(extended.Valid) << c.what << ": " << refusal(extended);
  // ExtendedReads stays false on a file the extended reading itself accepted, so the hint never
  // points at the reading already in use.
  EXPECT_FALSE(extended.ExtendedReads) << c.what;
  EXPECT_EQ(placedEntries(extended), c.entries) << c.what;
}

const std::string manifest =
    "apiVersion: v1\nkind: Namespace\nmetadata:\n  name: shop\n"
    "---\napiVersion: apps/v1\nkind: Deployment\nmetadata:\n  name: web\nspec:\n  replicas: 2\n"
    "---\napiVersion: v1\nkind: Service\nmetadata:\n  name: web\n";

TEST(ExtendedReading, YamlStreamsAreTopLevelLists) {
  // The stream becomes the array "$" at depth 0, and each document becomes an item at depth 1,
  // placed at its first content line. A document that starts with "---" alone is an empty null
  // item on that marker line. Content on the marker line itself, as in "--- 7", belongs to that
  // document.
  const std::vector<Case> cases = {
      {"three-document manifest", "all.yaml", manifest, multipleYaml,
       {"$|array|3 items|0@1", "$[0]|object|3 items|1@1", "$[0].apiVersion|string|v1|2@1",
        "$[0].kind|string|Namespace|2@2", "$[0].metadata|object|1 items|2@3", "$[0].metadata.name|string|shop|3@4",
        "$[1]|object|4 items|1@6", "$[1].apiVersion|string|apps/v1|2@6", "$[1].kind|string|Deployment|2@7",
        "$[1].metadata|object|1 items|2@8", "$[1].metadata.name|string|web|3@9", "$[1].spec|object|1 items|2@10",
        "$[1].spec.replicas|number|2|3@11", "$[2]|object|3 items|1@13", "$[2].apiVersion|string|v1|2@13",
        "$[2].kind|string|Service|2@14", "$[2].metadata|object|1 items|2@15", "$[2].metadata.name|string|web|3@16"}},
      {"empty documents are null items", "helm.yaml", "---\n---\nname: web\n---\n", multipleYaml,
       {"$|array|3 items|0@1", "$[0]|null|null|1@1", "$[1]|object|1 items|1@3", "$[1].name|string|web|2@3",
        "$[2]|null|null|1@4"}},
      {"scalar and list documents", "mixed.yaml", "--- 7\n--- [a]\n", multipleYaml,
       {"$|array|2 items|0@1", "$[0]|number|7|1@1", "$[1]|array|1 items|1@2", "$[1][0]|string|a|2@2"}},
  };
  for (const Case& c : cases) expectBothReadings(c);
}

TEST(ExtendedReading, OneYamlDocumentReadsAsBefore) {
  // These cover a leading "---", an anchor with an alias and a standard tag, a repeated key before
  // the "..." end marker, and empty text. Each must give identical entries and findings both ways,
  // so the switch changes nothing for files the default reading already reads.
  const Strings texts = {
      "---\na: 1\nb: [x, y]\n",
      "a: &x {k: 1}\nb: *x\nc: !!str 5\n",
      "a: 1\na: 2\n...\n",
      "",
  };
  for (const std::string& text : texts) {
    const Document specified = Parse("one.yaml", text);
    const Document extended = readExtended("one.yaml", text);
    EXPECT_EQ(placedEntries(extended), placedEntries(specified)) << text;
    EXPECT_EQ(test::findings(extended), test::findings(specified)) << text;
  }
}

TEST(ExtendedReading, YamlStreamFindingsAndFailures) {
  // A repeated key in the second document is warned about at its item.
  const Document repeated = readExtended("two.yaml", "a: 1\n---\nb: 1\nb: 2\n");
  EXPECT_EQ(test::findings(repeated), Strings{"warning duplicate $[1].b 4"});
  // Anchors belong to their document.
  const Document foreign = readExtended("two.yaml", "a: &x 1\n---\nb: *x\n");
  EXPECT_EQ(refusal(foreign), yamlSyntax);
  EXPECT_EQ(foreign.Diagnostics.front().Line, 3);
  // A broken later document is a syntax error of its own, not a second document.
  const Document broken = readExtended("two.yaml", "a: 1\n---\nb: [\n");
  // The refusal is yamlSyntax, not multipleYaml, because in extended mode the stream itself is
  // allowed.
  EXPECT_EQ(refusal(broken), yamlSyntax);
  // The node limit holds over the whole stream.
  std::string many;
  // 100001 one-line documents, each a number item, exceed the node limit together. The cap
  // therefore counts the whole stream, not each document.
  for (int i = 0; i < 100001; ++i) many += "--- 1\n";
  EXPECT_EQ(refusal(readExtended("many.yaml", many)), limits);
}

// web merges the anchored defaults and overrides image. worker merges a list made of the same
// alias and an inline mapping.
const std::string compose =
    "x-defaults: &defaults\n  restart: always\n  image: shop:1\n  environment:\n    LOG: info\n"
    "services:\n  web:\n    <<: *defaults\n    image: shop:2\n"
    "  worker:\n    <<: [*defaults, {command: work, restart: \"no\"}]\n";

TEST(ExtendedReading, YamlMergeKeys) {
  const std::vector<Case> cases = {
      {"compose file with an override", "docker-compose.yml", compose, yamlMerge,
       {"services|object|2 items|1@6", "services.web|object|3 items|2@7",
        "services.web.environment|object|1 items|3@8", "services.web.environment.LOG|string|info|4@8",
        "services.web.image|string|shop:2|3@9", "services.web.restart|string|always|3@8",
        "services.worker|object|4 items|2@10", "services.worker.command|string|work|3@11",
        "services.worker.environment|object|1 items|3@11", "services.worker.environment.LOG|string|info|4@11",
        "services.worker.image|string|shop:1|3@11", "services.worker.restart|string|always|3@11",
        "x-defaults|object|3 items|1@1", "x-defaults.environment|object|1 items|2@4",
        "x-defaults.environment.LOG|string|info|3@5", "x-defaults.image|string|shop:1|2@3",
        "x-defaults.restart|string|always|2@2"}},
      {"merged mappings merge in turn", ".gitlab-ci.yml",
       ".base: &base\n  tags: [docker]\n.test: &test\n  <<: *base\n  stage: test\nunit:\n  <<: *test\n  script: make\n",
       yamlMerge,
       {"[\".base\"]|object|1 items|1@1", "[\".base\"].tags|array|1 items|2@2",
        "[\".base\"].tags[0]|string|docker|3@2", "[\".test\"]|object|2 items|1@3",
        "[\".test\"].stage|string|test|2@5", "[\".test\"].tags|array|1 items|2@4",
        "[\".test\"].tags[0]|string|docker|3@4", "unit|object|3 items|1@6", "unit.script|string|make|2@8",
        "unit.stage|string|test|2@7", "unit.tags|array|1 items|2@7", "unit.tags[0]|string|docker|3@7"}},
  };
  for (const Case& c : cases) expectBothReadings(c);
}

TEST(ExtendedReading, YamlMergeKeyRefusals) {
  struct Refused {
    std::string text, message;
  };
  // Merges of merges of lists of merged mappings: far more than the limit.
  std::string bomb = "l0: &l0 {a: 1, b: 2, c: 3, d: 4, e: 5, f: 6, g: 7, h: 8, i: 9, j: 10}\n";
  for (int i = 1; i <= 9; ++i) {
    const std::string previous = "*l" + std::to_string(i - 1);
    bomb += "l" + std::to_string(i) + ": &l" + std::to_string(i) + " {<<: " + previous + ", n: [";
    for (int k = 0; k < 10; ++k) bomb += previous + (k < 9 ? ", " : "");
    bomb += "]}\n";
  }
  const std::vector<Refused> cases = {
      {"a:\n  <<: 1\n", yamlMerge},
      {"a:\n  <<: [{b: 1}, 2]\n", yamlMerge},
      {"base: &b [1]\na:\n  <<: *b\n", yamlMerge},
      {"a: &a\n  <<: *a\n", yamlSyntax},
      {bomb, limits},
  };
  for (const Refused& c : cases) {
    const Document doc = readExtended("refused.yaml", c.text);
    EXPECT_EQ(refusal(doc), c.message) << c.text;
    // Every refusal leaves no entries, so nothing half-merged is ever reported.
    EXPECT_TRUE(doc.Entries.empty()) << c.text;
  }
}

const std::string cloudFormation =
    "Resources:\n  Bucket:\n    Type: AWS::S3::Bucket\n    Properties:\n"
    "      BucketName: !Sub \"${AWS::StackName}-data\"\n      Tags:\n        - Key: env\n          Value: !Ref Env\n"
    "  Role:\n    Properties:\n      Arn: !GetAtt Bucket.Arn\n      Policy: !Join [\":\", [a, b]]\n";

TEST(ExtendedReading, YamlTags) {
  const std::vector<Case> cases = {
      {"CloudFormation snippet", "stack.yaml", cloudFormation, yamlSyntax,
       {"Resources|object|2 items|1@1", "Resources.Bucket|object|2 items|2@2",
        "Resources.Bucket.Properties|object|2 items|3@4",
        "Resources.Bucket.Properties.BucketName|string|!Sub ${AWS::StackName}-data|4@5",
        "Resources.Bucket.Properties.Tags|array|1 items|4@6", "Resources.Bucket.Properties.Tags[0]|object|2 items|5@7",
        "Resources.Bucket.Properties.Tags[0].Key|string|env|6@7",
        "Resources.Bucket.Properties.Tags[0].Value|string|!Ref Env|6@8", "Resources.Bucket.Type|string|AWS::S3::Bucket|3@3",
        "Resources.Role|object|1 items|2@9", "Resources.Role.Properties|object|2 items|3@10",
        "Resources.Role.Properties.Arn|string|!GetAtt Bucket.Arn|4@11",
        "Resources.Role.Properties.Policy|array|2 items|4@12", "Resources.Role.Properties.Policy[0]|string|:|5@12",
        "Resources.Role.Properties.Policy[1]|array|2 items|5@12", "Resources.Role.Properties.Policy[1][0]|string|a|6@12",
        "Resources.Role.Properties.Policy[1][1]|string|b|6@12"}},
      {"Home Assistant secrets and includes", "configuration.yaml",
       "automation: !include automations.yaml\nhttp:\n  api_password: !secret\n", yamlSyntax,
       {"automation|string|!include automations.yaml|1@1", "http|object|1 items|1@2",
        "http.api_password|string|!secret|2@3"}},
      {"standard tags the reader does not decode", "types.yaml",
       "icon: !!binary R0lGODlh\ngroups: !!set\n  ? admin\nsteps: !!omap\n  - build: 1\n", yamlSyntax,
       {"groups|object|1 items|1@2", "groups.admin|null|null|2@3", "icon|string|R0lGODlh|1@1",
        "steps|array|1 items|1@4", "steps[0]|object|1 items|2@5", "steps[0].build|number|1|3@5"}},
  };
  for (const Case& c : cases) expectBothReadings(c);
  // A decoded tag that does not fit its text stays refused.
  EXPECT_EQ(refusal(readExtended("bad.yaml", "a: !!int many\n")), yamlSyntax);
  // So does a tagged key, which is not text.
  EXPECT_EQ(refusal(readExtended("bad.yaml", "!Ref a: 1\n")), yamlSyntax);
}

const std::string tsconfig =
    "{\n  // Compiler options\n  \"compilerOptions\": {\n"
    "    \"target\": \"ES2022\", /* modern \xC3\xA9 */ \"strict\": true,\n"
    "    \"baseUrl\": \"http://x//y/*z*/\",\n    \"paths\": { \"@/*\": [\"src/*\",], },\n  },\n}\n";

TEST(ExtendedReading, JsonWithComments) {
  const Strings tsconfigEntries = {
      "compilerOptions|object|4 items|1@3",      "compilerOptions.baseUrl|string|http://x//y/*z*/|2@5",
      "compilerOptions.paths|object|1 items|2@6", "compilerOptions.paths[\"@/*\"]|array|1 items|3@6",
      "compilerOptions.paths[\"@/*\"][0]|string|src/*|4@6", "compilerOptions.strict|boolean|true|2@4",
      "compilerOptions.target|string|ES2022|2@4"};
  const std::string settings = "{\n  \"editor.tabSize\": 2, // two\n  \"files.eol\": \"\\n\",\n}\n";
  // The escaped "\\n" in the source decodes to a real newline in the value of files.eol.
  const Strings settingsEntries = {"[\"editor.tabSize\"]|number|2|1@2", "[\"files.eol\"]|string|\n|1@3"};
  // Comments and trailing commas are accepted only for the file names listed here, and a folder in
  // the path does not matter. .babelrc and .jsonc files give "unsupported" by default, because
  // Format knows them only with the switch.
  const std::vector<Case> cases = {
      {"tsconfig with comments", "tsconfig.json", tsconfig, jsonSyntax, tsconfigEntries},
      {"a tsconfig variant", "web/tsconfig.app.json", tsconfig, jsonSyntax, tsconfigEntries},
      {"jsconfig", "jsconfig.json", tsconfig, jsonSyntax, tsconfigEntries},
      {"VS Code settings", "/src/app/.vscode/settings.json", settings, jsonSyntax, settingsEntries},
      {"dev container", ".devcontainer/devcontainer.json", settings, jsonSyntax, settingsEntries},
      {"dev container at the top", ".devcontainer.json", settings, jsonSyntax, settingsEntries},
      {"ESLint", ".eslintrc.json", settings, jsonSyntax, settingsEntries},
      {"Babel", ".babelrc", settings, unsupported, settingsEntries},
      {"JSONC", "extensions.jsonc", settings, unsupported, settingsEntries},
  };
  for (const Case& c : cases) expectBothReadings(c);
  const Document first = readExtended("tsconfig.json", tsconfig);
  EXPECT_EQ(first.Entries[6].Column, 5);   // target, after the line comment
  // Columns count characters. The character after "modern" is one column though it is two bytes,
  // so strict starts at column 40 rather than 41.
  EXPECT_EQ(first.Entries[5].Column, 40);  // strict, after a block comment with a wide character
}

TEST(ExtendedReading, JsonCommentsOnlyWhereTheirToolsReadThem) {
  struct Refused {
    std::string path, text;
    std::int64_t line;
  };
  const std::vector<Refused> cases = {
      {"package.json", "{\n  // no\n  \"a\": 1\n}\n", 2},
      {"tsconfig.json", "{\n  /* never closed\n  \"a\": 1\n}\n", 2},
      {"tsconfig.json", "/* \xC3\xA9\xC3\xA9 */ {\n  \"a\": 1,,\n}\n", 2},
      {"tsconfig.json", "[1,]\n,\n", 0},
      {"tsconfig.json", "{\"a\": [,]}", 1},
      {"tsconfig.json", "{,}", 1},
  };
  for (const Refused& c : cases) {
    const Document doc = readExtended(c.path, c.text);
    EXPECT_EQ(refusal(doc), jsonSyntax) << c.path << c.text;
    EXPECT_EQ(doc.Diagnostics.front().Line, c.line) << c.text;
  }
  // package.json with a comment is not flagged, because the extended reading would refuse it as
  // well.
  EXPECT_FALSE(Parse("package.json", "{\n  // no\n}\n").ExtendedReads);
}

TEST(ExtendedReading, TheIniFamily) {
  const std::string setupCfg =
      "[metadata]\nname = shop\nclassifiers =\n    Programming Language :: Python :: 3\n\n"
      "    License :: OSI Approved :: MIT License\n\n[options]\nzip_safe\ninstall_requires =\n"
      "    requests>=2\n    # pinned later\n    click\n";
  const std::vector<Case> cases = {
      {"setup.cfg with classifiers", "setup.cfg", setupCfg, unsupported,
       {"metadata.name|string|shop|1@2",
        "metadata.classifiers|string|\nProgramming Language :: Python :: 3\n\nLicense :: OSI Approved :: MIT "
        "License|1@3",
        "options.zip_safe|string||1@9", "options.install_requires|string|\nrequests>=2\nclick|1@10"}},
      {"tox.ini with a continued list", "tox.ini",
       "[tox]\nenvlist = py311\n\n[testenv]\ndeps =\n    pytest\n    coverage\ncommands = pytest\n", iniSyntax,
       {"tox.envlist|string|py311|1@2", "testenv.deps|string|\npytest\ncoverage|1@5",
        "testenv.commands|string|pytest|1@8"}},
      {"systemd unit", "shop.service",
       "[Unit]\nDescription=Shop web\nAfter=network.target\n\n[Service]\nExecStart=/usr/bin/shop --port 8080\n"
       "Restart=on-failure\n\n[Install]\nWantedBy=multi-user.target\n",
       unsupported,
       {"Unit.Description|string|Shop web|1@2", "Unit.After|string|network.target|1@3",
        "Service.ExecStart|string|/usr/bin/shop --port 8080|1@6", "Service.Restart|string|on-failure|1@7",
        "Install.WantedBy|string|multi-user.target|1@10"}},
      {".editorconfig", "/repo/.editorconfig",
       "root = true\n\n[*]\nindent_style = space\n\n[*.md]\ntrim_trailing_whitespace = false\n", unsupported,
       {"root|string|true|0@1", "[\"*\"].indent_style|string|space|1@4",
        "[\"*.md\"].trim_trailing_whitespace|string|false|2@7"}},
      {"my.cnf", "my.cnf", "[mysqld]\nskip-networking\nport = 3306\n", unsupported,
       {"mysqld.skip-networking|string||1@2", "mysqld.port|string|3306|1@3"}},
  };
  for (const Case& c : cases) expectBothReadings(c);
  // Quoted and backslash-continued values stay as they are read without it:
  // the line after them is a line of its own.
  const Document quoted = readExtended("app.ini", "a = \"\"\"x\n  y\"\"\"\nb = 1\\\n  2\n  c\n");
  // The triple-quoted value keeps its inner newline and indent. "1\\" joins " 2" into "12", and
  // the indented "  c" after that is a separate key with an empty value, not a further
  // continuation.
  EXPECT_EQ(test::entryLines(quoted), (Strings{"a|string|x\n  y|0", "b|string|12|0", "c|string||0"}));
}

TEST(ExtendedReading, IniFilesTheSpecifiedReadingAcceptsReadAsBefore) {
  // These cover a repeated section, a trailing comment, a quoted value, a section name with a
  // space, and indented keys. In the last one, the indented b is not read as a continuation of a.
  const Strings texts = {
      "host=a\n[db]\nport=1\n[db]\nport=2\n",
      "a = x ; note\nb = \"x\"\n[my section]\nc = 1\n",
      "[s]\n  a = 1\n  b = 2\n",
  };
  for (const std::string& text : texts) {
    EXPECT_EQ(placedEntries(readExtended("app.ini", text)), placedEntries(Parse("app.ini", text))) << text;
    EXPECT_EQ(test::findings(readExtended("app.ini", text)), test::findings(Parse("app.ini", text))) << text;
  }
}

TEST(ExtendedReading, FormatTakesTheExtendedNames) {
  // The second argument of Format turns on the extended names. The INI family of names is
  // recognised only with it, and tox.ini both ways. Matching ignores case ("a.JSONC"), and a near
  // name like "editorconfig" or ".babelrc.js" gives no format.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"setup.cfg", "ini"},       {".isort.cfg", "ini"},   {"nginx.conf", "ini"},   {"my.cnf", "ini"},
      {"web.service", "ini"},     {"web.socket", "ini"},   {"daily.timer", "ini"},  {"data.mount", "ini"},
      {"app.desktop", "ini"},     {".editorconfig", "ini"}, {"tox.ini", "ini"},     {"a.JSONC", "json"},
      {".babelrc", "json"},       {"tsconfig.json", "json"}, {"a.yml", "yaml"},     {".env", "env"},
      {"notes.txt", ""},          {"editorconfig", ""},    {".babelrc.js", ""},
  };
  for (const auto& [path, format] : cases) {
    EXPECT_EQ(Format(path, true), format) << path;
    if (format == "ini" && path != "tox.ini") {
      EXPECT_EQ(Format(path), "") << path;
    }
  }
}

TEST(ExtendedReading, TheHintIsOnlyForWhatTheExtendedReadingReads) {
  struct Hint {
    std::string path, text;
    bool extendedReads;
  };
  const std::vector<Hint> cases = {
      {"all.yaml", manifest, true},
      {"compose.yaml", compose, true},
      {"stack.yaml", cloudFormation, true},
      {"tsconfig.json", tsconfig, true},
      {"setup.cfg", "[metadata]\nname = x\n", true},
      {"broken.yaml", "a: [\n", false},
      {"broken.yaml", "a: 1\n---\nb: [\n", false},
      {"merge.yaml", "a:\n  <<: 1\n", false},
      {"package.json", tsconfig, false},
      {"tsconfig.json", "{\"a\": }", false},
      {"app.ini", "[unclosed\n", false},
      {"notes.txt", "a = 1\n", false},
      {"fine.yaml", "a: 1\n", false},
  };
  for (const Hint& c : cases) {
    EXPECT_EQ(Parse(c.path, c.text).ExtendedReads, c.extendedReads) << c.path << ": " << c.text;
    // The summary carries the same flag, so a report built from it can print the hint too.
    EXPECT_EQ(Parse(c.path, c.text).Summary("id").ExtendedReads, c.extendedReads) << c.path;
  }
}

}  // namespace
}  // namespace varnel::config
