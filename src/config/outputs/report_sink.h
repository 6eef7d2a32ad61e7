// Where a report's bytes go while a writer produces them. Writers append to
// buffer() and call flushIfFull() now and then.
//
// A sink made with a drain hands each piece to it as soon as the buffer
// holds one, so a report of any size costs one piece of memory; close()
// drains the rest. A sink made for a text keeps the bytes in pieces of their
// exact size and finish() joins them once at the end, so building costs about
// twice the report's size and never the three times a doubling string may
// take. A sink made for a preview keeps only its first `keepAtMost` bytes and
// drops the rest; writers ask full() to stop early. A sink belongs to one
// thread.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace varnel::config {

// Takes the next bytes of an output, in order; may throw to stop the writer.
using OutputDrain = std::function<void(std::string_view bytes)>;

class ReportSink {
 public:
  explicit ReportSink(std::size_t keepAtMost);
  explicit ReportSink(OutputDrain drain);
  ReportSink(const ReportSink&) = delete;
  ReportSink& operator=(const ReportSink&) = delete;

  std::string& buffer() { return buffer_; }

  // Moves the buffer into the kept bytes once it holds a piece's worth.
  void flushIfFull() {
    if (buffer_.size() >= pieceSize) flush();
  }
  // Moves the buffer into the kept bytes, up to keepAtMost, or hands it to
  // the drain, and empties it.
  void flush();

  // True once keepAtMost bytes are kept: what follows would be dropped.
  bool full() const { return kept_ >= keepAtMost_; }

  // Every byte kept, in order; the sink is empty afterwards.
  std::string finish();

  // Hands what the buffer still holds to the drain.
  void close() { flush(); }

  static constexpr std::size_t pieceSize = 1 << 16;

 private:
  std::size_t keepAtMost_;
  std::size_t kept_ = 0;
  std::string buffer_;
  std::vector<std::string> pieces_;
  OutputDrain drain_;
};

}  // namespace varnel::config
