/*
 * Collects report bytes either by passing each flushed buffer to a drain or by keeping pieces up
 * to a byte limit, which finish() joins into one string.
 */
#include "outputs/report_sink.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace varnel::config {

ReportSink::ReportSink(std::size_t keepAtMost) : keepAtMost_(keepAtMost) { buffer_.reserve(2 * pieceSize); }

ReportSink::ReportSink(OutputDrain drain) : keepAtMost_(SIZE_MAX), drain_(std::move(drain)) {
  buffer_.reserve(2 * pieceSize);
}

void ReportSink::flush() {
  if (drain_) {
    if (!buffer_.empty()) drain_(buffer_);
    buffer_.clear();
    return;
  }
  // Since taken never exceeds room, kept_ stays at most keepAtMost_: with a limit of 100, 90 bytes
  // kept and 30 buffered, 10 are taken.
  const std::size_t room = keepAtMost_ - kept_;
  const std::size_t taken = std::min(room, buffer_.size());
  if (taken > 0) {
    pieces_.emplace_back(buffer_, 0, taken);
    kept_ += taken;
  }
  buffer_.clear();
}

std::string ReportSink::finish() {
  flush();
  std::string out;
  out.reserve(kept_);
  for (std::string& piece : pieces_) {
    out += piece;
    // Frees each piece once it is copied.
    std::string().swap(piece);
  }
  pieces_.clear();
  kept_ = 0;
  return out;
}

}  // namespace varnel::config
