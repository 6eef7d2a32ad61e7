// What one varnel-web server grants its clients. The defaults hold against
// hostile local clients (a header flood, clients that send a byte a second,
// sockets left open, pages reloaded again and again) while the page's own
// calls go through at once; tests shrink them to keep their runs short.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

namespace varnel::shell::web {

struct ServerLimits {
  // The request line and header fields together. Browsers send one or two
  // KiB; cookies set on 127.0.0.1 by other local servers reach us too.
  std::uint32_t headerBytes = 64 * 1024;
  std::size_t headerFields = 100;
  // A call's JSON argument list.
  std::uint64_t bodyBytes = 16 * 1024 * 1024;
  // One whole request, head and body, from the moment the connection is
  // ready for it; an idle kept-alive connection is closed after it too.
  std::chrono::milliseconds requestDeadline{5000};
  // Writing one reply, or one event of a stream.
  std::chrono::milliseconds writeDeadline{30000};
  // Open connections other than event streams. At the cap, the one that has
  // waited longest on its client is closed to admit the next.
  std::size_t connections = 128;
  // Open event streams; one more is refused.
  std::size_t streams = 32;
  // Events queued for a stream whose client stopped reading; one more
  // closes it.
  std::size_t streamBacklog = 1000;
  // A comment line on a quiet stream, so that a client gone without a word
  // is found.
  std::chrono::milliseconds streamKeepAlive{15000};
  // Threads that run bound calls; the I/O of every connection runs on one
  // more.
  std::size_t callWorkers = 8;
};

}  // namespace varnel::shell::web
