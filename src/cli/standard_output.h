// Standard output of varnel-cli, checked: every write and the final flush.
// A command's output is only worth its exit status when all of it arrived,
// so a failed write (a full disk, a closed pipe, /dev/full) is thrown as
// OutputError and main turns it into "varnel-cli: cannot write output:
// <reason>" and exit status 2. A reader that closed the pipe is the one
// failure that is no error to report: the command ends as SIGPIPE ends it,
// also where the signal was ignored.
//
// Main-thread only, like the rest of the command line.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace varnel::cli {

class OutputError : public std::runtime_error {
 public:
  explicit OutputError(int error);
  int error() const { return error_; }  // the errno value
  bool readerGone() const;              // the pipe's reader closed it

 private:
  int error_;
};

// Ends the process as a closed pipe's SIGPIPE would: quietly, with the
// signal's status.
[[noreturn]] void endAsClosedPipe();

// Writes `bytes` to standard output; throws OutputError when it fails.
void writeOutput(std::string_view bytes);

// Writes `out` and empties it: a JsonWriter drain.
void drainToOutput(std::string& out);

// Flushes standard output; throws OutputError when anything written before
// failed to arrive.
void finishOutput();

}  // namespace varnel::cli
