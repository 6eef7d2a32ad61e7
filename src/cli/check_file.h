// The per-file step of `varnel-cli check`, which the pool runs on its
// workers: one file read, parsed, turned into findings and dropped, so that
// memory holds one document per worker however large the tree.
//
// Findings are made from the Document in findingsOf, the one place where
// what is found about a file is decided (a filter of findings belongs there).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/loaded_file.h"
#include "cli/check_inputs.h"
#include "cli/check_tuning.h"
#include "cli/findings.h"
#include "model/byte_block.h"
#include "readers/parse.h"

namespace varnel::cli {

// What every file's step shares, read-only while the pool runs.
struct CheckSetup {
  config::ParseOptions reading;
  std::shared_ptr<const app::LoadedFile> baseline;  // the --baseline template, indexed, or null
  std::string workingFolder;                        // absolute, for how messages name files
  CheckTuning tuning;                               // the codes kept, the repository file's choices
};

struct FileReport {
  std::vector<Finding> findings;
  bool unread = false;    // the file could not be read: a finding, and exit status 2
  bool deferred = false;  // too large for a worker: to be checked on the calling thread
  bool extendedReads = false;  // refused, and the extended reading would read it
};

// Files above this size are checked one at a time on the calling thread, so
// that a tree of large files costs the memory of one of them.
inline constexpr std::int64_t largeFileBytes = 256 * 1024;

// The step for `input`; standard input's bytes, read beforehand, are taken
// over from `stdinBytes`. With `mayDefer`, a large file is left for the
// caller (see FileReport::deferred).
FileReport checkFile(const CheckInput& input, const CheckSetup& setup, std::optional<config::ByteBlock>& stdinBytes,
                     bool mayDefer);

// Every finding about `doc`: its diagnostics, and for a .env file the keys
// it lacks or adds against the template; less what its inline suppressions
// hide (a file read again for its comments, so never standard input) and
// the codes the tuning leaves out.
std::vector<Finding> findingsOf(const config::Document& doc, const CheckSetup& setup, bool standardInput = false);

}  // namespace varnel::cli
