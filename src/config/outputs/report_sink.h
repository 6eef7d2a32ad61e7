// Where a report's bytes go while a writer produces them. Writers append to
// buffer() and call flushIfFull() now and then; finish() hands out the whole
// text. The bytes are kept in pieces of their exact size and joined once at
// the end, so building costs about twice the report's size and never the
// three times a doubling string may take.
//
// A sink made for a preview keeps only its first `keepAtMost` bytes and
// drops the rest; writers ask full() to stop early. A sink belongs to one
// thread.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace varnel::config {

class ReportSink {
 public:
  explicit ReportSink(std::size_t keepAtMost);
  ReportSink(const ReportSink&) = delete;
  ReportSink& operator=(const ReportSink&) = delete;

  std::string& buffer() { return buffer_; }

  // Moves the buffer into the kept bytes once it holds a piece's worth.
  void flushIfFull() {
    if (buffer_.size() >= pieceSize) flush();
  }
  // Moves the buffer into the kept bytes, up to keepAtMost, and empties it.
  void flush();

  // True once keepAtMost bytes are kept: what follows would be dropped.
  bool full() const { return kept_ >= keepAtMost_; }

  // Every byte kept, in order; the sink is empty afterwards.
  std::string finish();

  static constexpr std::size_t pieceSize = 1 << 16;

 private:
  std::size_t keepAtMost_;
  std::size_t kept_ = 0;
  std::string buffer_;
  std::vector<std::string> pieces_;
};

}  // namespace varnel::config
