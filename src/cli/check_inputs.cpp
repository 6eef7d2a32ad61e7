/*
 * Gathers the files to check from the command-line operands. collectInputs sends each operand one
 * of three ways: the standard input marker, a folder to walk, or a single file. The Collector
 * keeps each absolute path once in the order first met, counts what the walk skips, and records
 * problems as messages instead of stopping. take() moves the result out, so the Collector is spent
 * after it.
 */
#include "cli/check_inputs.h"

#include <sys/stat.h>

#include <cstring>
#include <unordered_set>

#include "app/import_choices.h"
#include "app/source_file.h"
#include "model/text.h"
#include "readers/parse.h"

namespace varnel::cli {

namespace {

class Collector {
 public:
  explicit Collector(const walk::Options& walking) : walking_(walking) {}

  void add(const std::string& path, bool standardInput) {
    const std::optional<std::string> absolute = app::absolutePath(path);
    // A path that cannot be made absolute becomes a problem, and the next operand is still
    // collected.
    if (!absolute) {
      inputs_.problems.push_back("cannot read " + path);
      return;
    }
    addAbsolute(*absolute, standardInput);
  }

  // A folder named: a link to one is followed, as any named path is. Walked
  // from its absolute path, every path found is absolute already.
  void walkFolder(const std::string& folder) {
    const std::optional<std::string> root = app::absolutePath(folder);
    if (!root) {
      inputs_.problems.push_back("cannot read " + folder);
      return;
    }
    // The file count before the walk shows whether this folder added any file.
    const std::size_t before = inputs_.files.size();
    const walk::Sink sink{
        [&](std::string path) { addAbsolute(std::move(path), false); },
        [&](const std::string&, walk::Skip why) { count(why); },
        [&](const std::string& path, int error) {
          inputs_.problems.push_back("cannot read folder " + path + ": " + std::strerror(error));
        }};
    // Only names that map to a known configuration format are collected.
    walk::walkTree(*root, walking_, [](std::string_view name) { return !config::Format(name).empty(); }, sink);
    if (inputs_.files.size() == before) inputs_.problems.push_back("no configuration files found in " + folder);
  }

  CheckInputs take() { return std::move(inputs_); }

 private:
  void addAbsolute(std::string absolute, bool standardInput) {
    // A file named twice, or named and also found in a folder, is kept once, at its first place.
    if (taken_.insert(absolute).second) inputs_.files.push_back({std::move(absolute), standardInput});
  }

  // Each reason the walk gives for a skip has its own counter in the summary.
  void count(walk::Skip why) {
    switch (why) {
      case walk::Skip::ignored: ++inputs_.skipped.ignored; break;
      case walk::Skip::excluded: ++inputs_.skipped.excluded; break;
      case walk::Skip::link: ++inputs_.skipped.links; break;
    }
  }

  // A reference: the options passed in must outlive the Collector.
  const walk::Options& walking_;
  CheckInputs inputs_;
  std::unordered_set<std::string> taken_;  // absolute paths
};

// stat follows links, so a link to a folder is walked like the folder.
bool isFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

CheckInputs collectInputs(const std::vector<std::string>& given, const walk::Options& walking,
                          const std::string& stdinName) {
  Collector collector(walking);
  for (const std::string& path : given) {
    if (path == app::standardInputPath) {
      // Standard input is entered under the name given for it, marked so that checkFile reads the
      // bytes taken earlier.
      collector.add(stdinName, true);
    } else if (isFolder(path)) {
      collector.walkFolder(path);
    } else {
      collector.add(path, false);
    }
  }
  return collector.take();
}

}  // namespace varnel::cli
