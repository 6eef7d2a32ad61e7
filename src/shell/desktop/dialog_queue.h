// Questions from worker threads answered on the GTK main thread: ask() posts
// a function that opens a dialog there and blocks the calling worker until
// the dialog answers. After shutdown() every open and later question gets
// its cancelled answer, so no worker waits on a main loop that has ended.
//
// ask() is for worker threads only (on the main thread it would wait for
// itself); shutdown() for the main thread. Thread-safe otherwise.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace varnel::shell::desktop {

struct DialogAnswer {
  std::vector<std::string> paths;  // pickers and the save dialog
  std::string label;               // message dialogs
};

using AnswerSink = std::function<void(DialogAnswer)>;

class DialogQueue {
 public:
  // `show` runs on the main thread and calls its sink once; later calls of
  // the sink are ignored.
  DialogAnswer ask(std::function<void(AnswerSink)> show, DialogAnswer cancelled);
  void shutdown();

 private:
  struct Question {
    std::promise<DialogAnswer> promise;
    DialogAnswer cancelled;
    bool answered = false;
  };

  void answer(const std::shared_ptr<Question>& question, DialogAnswer answer);

  std::mutex mu_;
  bool down_ = false;
  std::vector<std::shared_ptr<Question>> open_;
};

}  // namespace varnel::shell::desktop
