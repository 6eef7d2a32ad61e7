/*
 * Lets workers block on an answer given on the main thread: each question is kept in open_ until
 * answer() or shutdown() fulfils its promise exactly once.
 */
#include "shell/desktop/dialog_queue.h"

#include <algorithm>

#include "shell/desktop/main_thread.h"

namespace varnel::shell::desktop {

DialogAnswer DialogQueue::ask(std::function<void(AnswerSink)> show, DialogAnswer cancelled) {
  auto question = std::make_shared<Question>();
  question->cancelled = cancelled;
  std::future<DialogAnswer> answered = question->promise.get_future();
  {
    std::lock_guard lock(mu_);
    // After shutdown nothing is shown and the caller gets its cancelled answer at once.
    if (down_) return cancelled;
    open_.push_back(question);
  }
  onMainThread([this, question, show = std::move(show)] {
    show([this, question](DialogAnswer a) { answer(question, std::move(a)); });
  });
  // Blocks this worker until answer() or shutdown() sets the promise.
  return answered.get();
}

void DialogQueue::answer(const std::shared_ptr<Question>& question, DialogAnswer a) {
  std::lock_guard lock(mu_);
  // A promise can be set only once, so later sink calls and answers after shutdown stop here.
  if (question->answered) return;
  question->answered = true;
  std::erase(open_, question);
  question->promise.set_value(std::move(a));
}

void DialogQueue::shutdown() {
  std::lock_guard lock(mu_);
  down_ = true;
  for (const auto& question : open_) {
    question->answered = true;
    question->promise.set_value(question->cancelled);
  }
  open_.clear();
}

}  // namespace varnel::shell::desktop
