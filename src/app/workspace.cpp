/*
 * Keeps an ordered list of shared loaded files that never changes once built. with, replaced and
 * without each build a new Workspace from a copy of the list and return it as a Snapshot, so
 * anyone still holding the old snapshot keeps its files unchanged. The lookups return raw
 * pointers, valid only as long as the snapshot holding them is kept.
 */
#include "app/workspace.h"

#include <algorithm>

namespace varnel::app {

namespace {

auto hasID(std::string_view id) {
  return [id](const SharedFile& file) { return file->id() == id; };
}

}  // namespace

const LoadedFile* Workspace::first(std::string_view id) const {
  const auto found = std::find_if(files_.begin(), files_.end(), hasID(id));
  return found == files_.end() ? nullptr : found->get();
}

const LoadedFile* Workspace::last(std::string_view id) const {
  // Searched from the end, so when several files share an ID the most recently added one is found.
  const auto found = std::find_if(files_.rbegin(), files_.rend(), hasID(id));
  return found == files_.rend() ? nullptr : found->get();
}

std::vector<config::IndexedDocument> Workspace::indexed() const {
  std::vector<config::IndexedDocument> documents;
  documents.reserve(files_.size());
  for (const SharedFile& file : files_) documents.push_back(file->indexed());
  return documents;
}

Snapshot Workspace::with(SharedFile file) const {
  std::vector<SharedFile> files;
  files.reserve(files_.size() + 1);
  // The new list shares the same files; only the list itself is copied.
  files.insert(files.end(), files_.begin(), files_.end());
  files.push_back(std::move(file));
  return std::make_shared<const Workspace>(std::move(files));
}

Snapshot Workspace::replaced(SharedFile file) const {
  const auto found = std::find_if(files_.begin(), files_.end(), hasID(file->id()));
  // No file with the ID gives nullptr and no new snapshot; otherwise the first match is swapped in
  // place and keeps its position.
  if (found == files_.end()) return nullptr;
  std::vector<SharedFile> files = files_;
  files[std::size_t(found - files_.begin())] = std::move(file);
  return std::make_shared<const Workspace>(std::move(files));
}

Snapshot Workspace::without(std::string_view id) const {
  const auto found = std::find_if(files_.begin(), files_.end(), hasID(id));
  // Returning here when the ID is absent also keeps reserve below from being asked for size minus
  // one on an empty list.
  if (found == files_.end()) return nullptr;
  std::vector<SharedFile> files;
  files.reserve(files_.size() - 1);
  files.insert(files.end(), files_.begin(), found);
  files.insert(files.end(), std::next(found), files_.end());
  return std::make_shared<const Workspace>(std::move(files));
}

}  // namespace varnel::app
