#include "cli/shared_options.h"

#include <CLI/CLI.hpp>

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
    if (opt->get_positional() && opt->get_group().empty()) return "[-- PATH...]";
    return CLI::Formatter::make_option_usage(opt);
  }
};

}  // namespace

std::shared_ptr<CLI::Formatter> operandsFormatter() { return std::make_shared<OperandsFormatter>(); }

void addPathOperands(CLI::App& command, std::vector<std::string>& paths) {
  command.add_option("PATH", paths, "Files, or folders whose configuration files are read")->required()->type_name("");
  command.add_option("MORE_PATHS", unusedOperands)->group("")->expected(1);
}

void addOutputOption(CLI::App& command, std::optional<std::string>& output) {
  command.add_option("--output", output, "Write a new file, which must not exist yet, instead of printing")
      ->type_name("NEWFILE")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

}  // namespace varnel::cli
