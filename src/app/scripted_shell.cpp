/*
 * Plays every dialog from answers queued in advance and records each request, emitted event and
 * watch call for later inspection, all under one mutex so tests may drive it from several threads.
 * Every picker and message goes through next, which logs the request first, then pops the oldest
 * answer, falls back to a cancelled answer when the queue is empty, and throws ShellError when the
 * answer carries an error. reportChange hands a path to the callback from the last watch call, but
 * only for a watched path.
 */
#include "app/scripted_shell.h"

#include <algorithm>

namespace varnel::app {

void ScriptedShell::queue(Answer answer) {
  std::lock_guard lock(mu_);
  answers_.push_back(std::move(answer));
}

std::vector<ScriptedShell::Request> ScriptedShell::requests() const {
  std::lock_guard lock(mu_);
  return requests_;
}

std::vector<std::pair<std::string, std::string>> ScriptedShell::events() const {
  std::lock_guard lock(mu_);
  return events_;
}

ScriptedShell::Answer ScriptedShell::next(Request request) {
  std::lock_guard lock(mu_);
  requests_.push_back(std::move(request));
  // The request is already recorded; with no answers left, pickers get no paths and message gets
  // "Cancel".
  if (answers_.empty()) return Answer{{}, "Cancel", {}};
  Answer answer = std::move(answers_.front());
  answers_.pop_front();
  // The failing answer is used up like any other, so the next call gets the answer queued after
  // it.
  if (!answer.error.empty()) throw ShellError(answer.error);
  return answer;
}

std::vector<std::string> ScriptedShell::openFiles(const std::string& title, const std::vector<FileFilter>&) {
  return next({"openFiles", title, {}}).paths;
}

std::string ScriptedShell::openFolder(const std::string& title) {
  Answer answer = next({"openFolder", title, {}});
  return answer.paths.empty() ? std::string() : answer.paths.front();
}

std::string ScriptedShell::saveFile(const std::string& title, const std::string& defaultName, const FileFilter&) {
  Answer answer = next({"saveFile", title, defaultName});
  return answer.paths.empty() ? std::string() : answer.paths.front();
}

std::string ScriptedShell::message(const MessageRequest& request) {
  Answer answer = next({"message", request.title, request.message});
  // An answer queued with no label reads as a dialog that was closed.
  return answer.label.empty() ? std::string("Cancel") : answer.label;
}

void ScriptedShell::emit(const std::string& event, const std::string& text) {
  std::lock_guard lock(mu_);
  events_.emplace_back(event, text);
}

void ScriptedShell::watch(const std::vector<std::string>& paths, FileChanged changed) {
  std::lock_guard lock(mu_);
  watched_ = paths;
  changed_ = std::move(changed);
}

std::vector<std::string> ScriptedShell::watched() const {
  std::lock_guard lock(mu_);
  return watched_;
}

void ScriptedShell::reportChange(const std::string& path) const {
  FileChanged changed;
  {
    std::lock_guard lock(mu_);
    if (std::find(watched_.begin(), watched_.end(), path) == watched_.end()) return;
    // The callback is copied under the lock and called after it is released, because a callback
    // that calls watch or reportChange would otherwise lock mu_ a second time.
    changed = changed_;
  }
  if (changed) changed(path);
}

}  // namespace varnel::app
