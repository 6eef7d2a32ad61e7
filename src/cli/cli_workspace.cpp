#include "cli/cli_workspace.h"

#include <sys/stat.h>

#include <cstdio>

#include "model/text.h"

namespace varnel::cli {

namespace {

bool isSymbolicLink(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

void offerExtendedReading(const app::Snapshot& files, const ReadingChoice& reading) {
  if (reading.extended) return;
  for (const app::SharedFile& file : *files) {
    const config::Document& doc = file->document();
    if (!doc.ExtendedReads) continue;
    std::fprintf(stderr, "varnel-cli: %s: the extended reading reads this file (%.*s)\n",
                 config::escapeControls(doc.Path).c_str(), int(reading.offer.size()), reading.offer.data());
  }
}

}  // namespace

CliWorkspace::CliWorkspace(const std::vector<std::string>& paths, const ReadingChoice& reading) {
  std::size_t skipped = 0;
  for (const std::string& path : paths) {
    if (!isSymbolicLink(path)) continue;
    std::fprintf(stderr, "varnel-cli: skipped %s: symbolic links are not followed\n",
                 config::escapeControls(path).c_str());
    ++skipped;
  }
  app.attach(shell);
  app.setExtendedReading(reading.extended);
  app.LoadPaths(paths);
  offerExtendedReading(app.snapshot(), reading);
  if (skipped > 0 && app.snapshot()->size() == 0) {
    std::fputs("varnel-cli: nothing left to read\n", stderr);
    nothingToRead_ = true;
  }
}

}  // namespace varnel::cli
