// Changes to watched files, held back until each file has been quiet for a
// moment: an editor's save, or a tool rewriting a file fifty times in a
// second, comes in as a burst of change reports, and the file is worth
// reading only once the burst is over. One thread of its own, started by
// the first report, hands each settled path to `reread`; a reread that
// cannot run now (an import is under way) says so and is tried again after
// another quiet period.
//
//   SettleQueue queue(std::chrono::milliseconds(300), [&](const std::string& path) { return app.reread(path); });
//   queue.touch("/srv/app/.env");   // from any thread, as often as reports come
//
// Thread-safe. close(), or destroying the queue, stops its thread (a reread
// under way finishes first); reports that come after it are ignored.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

namespace varnel::app {

class SettleQueue {
 public:
  // True when the path was dealt with, false to have it tried again later.
  using Reread = std::function<bool(const std::string& path)>;
  using Clock = std::chrono::steady_clock;

  SettleQueue(Clock::duration quiet, Reread reread) : quiet_(quiet), reread_(std::move(reread)) {}
  ~SettleQueue();
  SettleQueue(const SettleQueue&) = delete;
  SettleQueue& operator=(const SettleQueue&) = delete;

  // The file at `path` changed just now; it is reread once no further
  // change has come for the quiet period.
  void touch(const std::string& path);
  void close();

 private:
  void run(std::stop_token stop);
  // The path whose quiet period ended first, when one has; empty otherwise,
  // with `wake` set to when the next one ends.
  std::string settled(Clock::time_point now, Clock::time_point& wake);

  const Clock::duration quiet_;
  const Reread reread_;
  std::mutex mu_;
  std::condition_variable_any changed_;
  std::map<std::string, Clock::time_point> due_;  // path → end of its quiet period
  bool closed_ = false;
  std::jthread thread_;                           // last: stopped before the rest goes
};

}  // namespace varnel::app
