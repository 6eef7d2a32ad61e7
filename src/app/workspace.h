// The loaded files at one moment, in the order they were added. A Workspace
// never changes: loading or removing a file makes a new one, which App
// publishes in place of the old, so whoever holds a Snapshot reads a
// consistent list without any lock, for as long as it likes, and the files
// in it stay alive until the last holder lets go.
//
//   const Snapshot files = app.snapshot();
//   if (const LoadedFile* f = files->first(id)) ... f->indexed() ...
//
// Thread-safe: only const access exists.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "app/loaded_file.h"

namespace varnel::app {

class Workspace;
using Snapshot = std::shared_ptr<const Workspace>;

class Workspace {
 public:
  Workspace() = default;
  explicit Workspace(std::vector<SharedFile> files) : files_(std::move(files)) {}

  static Snapshot empty() { return std::make_shared<const Workspace>(); }

  auto begin() const { return files_.begin(); }
  auto end() const { return files_.end(); }
  std::size_t size() const { return files_.size(); }
  bool isEmpty() const { return files_.empty(); }

  // The first, or the last, file whose ID is `id` byte for byte; null when
  // none is.
  const LoadedFile* first(std::string_view id) const;
  const LoadedFile* last(std::string_view id) const;

  // Every file as the views read it, in order; builds the indexes not built
  // yet. The result refers into this workspace, which must outlive it.
  std::vector<config::IndexedDocument> indexed() const;

  // A new workspace with `file` added at the end.
  Snapshot with(SharedFile file) const;
  // A new workspace with `file` in the place of the first file with its ID.
  // Null when no file has that ID.
  Snapshot replaced(SharedFile file) const;
  // A new workspace without the first file whose ID is `id`; the others keep
  // their order. Null when no file has that ID.
  Snapshot without(std::string_view id) const;

 private:
  std::vector<SharedFile> files_;
};

}  // namespace varnel::app
