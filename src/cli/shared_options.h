// Options that several subcommands take with the same name, help and rules,
// declared once so that their help and parsing cannot drift apart.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/import_choices.h"
#include "model/document.h"
#include "model/secrets.h"

namespace CLI {
class App;
class Formatter;
}

namespace varnel::cli {

// The required PATH operands: files, or folders whose files are read; "--"
// ends the options wherever it stands.
void addPathOperands(CLI::App& command, std::vector<std::string>& paths);

// The help formatter for the root parser, set before the commands are added:
// their usage lines show where "--" may stand.
std::shared_ptr<CLI::Formatter> operandsFormatter();

// How the named files are read, for every command:
//   --type env|ini|json|toml|yaml   every file (and standard input) as that format
//   --stdin-filename NAME           the name "-" (standard input) goes by
//   --extended                      the extended reading (config/readers/parse.h)
struct ReadingOptions {
  std::string type;  // empty: each file's name decides
  std::optional<std::string> stdinName;
  bool extended = false;
  // What to give for the extended reading, for the hint on a file that only
  // the extended reading reads.
  std::string_view offer = "--extended";
};
void addReadingOptions(CLI::App& command, ReadingOptions& options);

// The import's choices for the command line: named links are read, and "-"
// among `paths` is standard input, read here once.
app::ImportChoices importChoices(const ReadingOptions& options, const std::vector<std::string>& paths);

// --output NEWFILE, the last one given counting.
void addOutputOption(CLI::App& command, std::optional<std::string>& output);

// --extended: the reading of every command but check.
void addExtendedOption(CLI::App& command, ReadingOptions& reading);

// check reads extended unless --no-extended is given; --extended is the
// default said again. The last one given counts.
void addCheckReadingOptions(CLI::App& command, ReadingOptions& reading);

// How check is told to read extended, which it does unless told otherwise.
inline constexpr std::string_view checkExtendedOffer = "check without --no-extended";

// One line on standard error naming what reads the file at `path` that only
// the extended reading reads.
void offerExtendedReading(std::string_view path, std::string_view offer);

// The same for `doc`, when only the extended reading reads it and the
// command reads without it.
void offerExtendedReading(const config::Document& doc, const ReadingOptions& reading);
// --secrets broad|precise: how possible secrets are told; `word` holds the
// command's default until the option is given.
void addSecretsOption(CLI::App& command, std::string& word);
config::SecretDetection secretDetection(std::string_view word);

}  // namespace varnel::cli
