// The workspace's record of one loaded file: the ID the page knows it by,
// the parse result, and the index the views read, which is built when a
// view first needs it and then kept. A program that shows no view (such as
// `varnel-cli inspect`) never pays for an index.
//
//   auto file = std::make_shared<const LoadedFile>(documentID(path), readDocument(path));
//   config::DocumentView v = config::Inspect(file->indexed(), query);
//
// A LoadedFile never changes once made, except that its index comes into
// being once; it is shared read-only, and any number of threads may use it
// at once: the first to ask builds the index while the others wait for it.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "model/document.h"
#include "views/view_index.h"

namespace varnel::app {

// How a file's index is built; buildViewIndex unless a test needs to see
// or hold up the building.
using IndexBuilder = std::function<std::shared_ptr<const config::ViewIndex>(const config::Document&)>;

class LoadedFile {
 public:
  LoadedFile(std::string id, config::Document doc, IndexBuilder build = config::buildViewIndex)
      : id_(std::move(id)), doc_(std::move(doc)), build_(std::move(build)) {}
  LoadedFile(const LoadedFile&) = delete;
  LoadedFile& operator=(const LoadedFile&) = delete;

  const std::string& id() const { return id_; }
  const config::Document& document() const { return doc_; }
  config::Summary summary() const { return doc_.Summary(id_); }

  // The file as the views take it; builds the index on the first call. The
  // result refers into this record, which must outlive it.
  config::IndexedDocument indexed() const;

 private:
  const std::string id_;
  const config::Document doc_;
  const IndexBuilder build_;
  mutable std::once_flag built_;
  mutable std::shared_ptr<const config::ViewIndex> index_;  // set once, under built_
};

using SharedFile = std::shared_ptr<const LoadedFile>;

}  // namespace varnel::app
