/*
 * Registers the options that several commands share on a CLI11 command, and turns their parsed
 * values into what the import and secret detection take. addPathOperands adds a hidden second
 * operand after PATH so that "--" works as described at unusedOperands, and OperandsFormatter
 * shows that slot in usage as "[-- PATH...]". check differs from the other commands in two ways:
 * it reads extended by default, and offerExtendedReading prints a different offer for it.
 * importChoices reads standard input only when "-" is among the paths.
 */
#include "cli/shared_options.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>

#include "app/source_file.h"
#include "model/text.h"

namespace varnel::cli {

namespace {

// Never filled: PATH takes every operand first. While it waits, the parser
// still counts an operand as due, and so takes a "--" after the first path
// as the end of this command's options rather than handing it up to the
// root command, which has no operands and would refuse what follows.
std::vector<std::string> unusedOperands;

// The usage line shows that slot as what it stands for.
class OperandsFormatter : public CLI::Formatter {
 public:
  std::string make_option_usage(const CLI::Option* opt) const override {
    // Of the positionals, only MORE_PATHS is given an empty group, in addPathOperands; every other
    // option keeps its usual usage text.
    if (opt->get_positional() && opt->get_group().empty()) return "[-- PATH...]";
    return CLI::Formatter::make_option_usage(opt);
  }
};

}  // namespace

std::shared_ptr<CLI::Formatter> operandsFormatter() { return std::make_shared<OperandsFormatter>(); }

void addPathOperands(CLI::App& command, std::vector<std::string>& paths) {
  // The empty type name keeps a type word from being shown after the operand in help.
  command.add_option("PATH", paths, "Files, or folders whose configuration files are read")->required()->type_name("");
  // expected(1) keeps this slot waiting for one value, and that is what makes the parser keep a
  // later "--" for this command.
  command.add_option("MORE_PATHS", unusedOperands)->group("")->expected(1);
}

void addReadingOptions(CLI::App& command, ReadingOptions& options) {
  command.add_option("--type", options.type, "Read every file, and standard input, as env, ini, json, toml or yaml")
      ->type_name("FORMAT")
      ->check(CLI::IsMember({"env", "ini", "json", "toml", "yaml"}))
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
  command.add_option("--stdin-filename", options.stdinName, "The name of standard input (PATH -), for its format and findings")
      ->type_name("NAME")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

app::ImportChoices importChoices(const ReadingOptions& options, const std::vector<std::string>& paths) {
  app::ImportChoices choices;
  choices.readNamedLinks = true;
  choices.reading.format = options.type;
  // Standard input is read here, once, before any file, and only when an operand equals the
  // standard input path; it takes the --stdin-filename value as its name, else that path.
  if (std::find(paths.begin(), paths.end(), app::standardInputPath) != paths.end()) {
    choices.standardInput = app::ImportChoices::Input{options.stdinName.value_or(app::standardInputPath),
                                                      app::readStream(STDIN_FILENO)};
  }
  return choices;
}

void addOutputOption(CLI::App& command, std::optional<std::string>& output) {
  command.add_option("--output", output, "Write a new file, which must not exist yet, instead of printing")
      ->type_name("NEWFILE")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

void addExtendedOption(CLI::App& command, ReadingOptions& reading) {
  command.add_flag("--extended", reading.extended,
                   "Read files as their own tools do: YAML streams, merge keys and tags, JSON with comments "
                   "(tsconfig.json, .vscode/...), the INI family (.cfg, .conf, .service, .editorconfig, ...)");
}

void addCheckReadingOptions(CLI::App& command, ReadingOptions& reading) {
  // Setting these before the flag is added makes them check's defaults: extended changes only when
  // --extended or --no-extended is given.
  reading.extended = true;
  reading.offer = checkExtendedOffer;
  command
      .add_flag("--extended,!--no-extended", reading.extended,
                "--no-extended reads files by the standard reading only; by default check reads YAML streams, "
                "merge keys and tags, JSON with comments and the INI family as their own tools do")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

void offerExtendedReading(std::string_view path, std::string_view offer) {
  // The path is escaped because a file name may hold control characters; offer is a string_view,
  // so it is printed with its length given.
  std::fprintf(stderr, "varnel-cli: %s: the extended reading reads this file (%.*s)\n",
               config::escapeControls(path).c_str(), int(offer.size()), offer.data());
}

void offerExtendedReading(const config::Document& doc, const ReadingOptions& reading) {
  if (!reading.extended && doc.ExtendedReads) offerExtendedReading(doc.Path, reading.offer);
}

void addSecretsOption(CLI::App& command, std::string& word) {
  command
      .add_option("--secrets", word,
                  "Possible secrets: broad (every key that names a credential) or precise (values that look like "
                  "working credentials); default " +
                      word)
      ->type_name("MODE")
      ->check(CLI::IsMember({"broad", "precise"}))
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

config::SecretDetection secretDetection(std::string_view word) {
  // Any word but "precise" gives broad; the IsMember check on --secrets lets only these two words
  // through the parser.
  return word == "precise" ? config::SecretDetection::precise : config::SecretDetection::broad;
}

}  // namespace varnel::cli
