// Helpers shared by the view suites: documents from small texts, and compact
// lines for the rows and entries a view returns.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "readers/parse.h"
#include "views/comparison.h"
#include "views/view_index.h"

namespace varnel::test {

// A document with the ID and the index the workspace would keep beside it;
// it reads as the IndexedDocument the views take. The index is built at the
// first view and kept, so change the document only before that.
struct Loaded : config::Document {
  std::string id;

  operator config::IndexedDocument() const {
    if (!index_) index_ = config::buildViewIndex(*this);
    return {id, *this, *index_};
  }

 private:
  mutable std::shared_ptr<const config::ViewIndex> index_;
};

// A parsed document with an ID of its own, as the workspace would hold it.
inline Loaded loaded(const std::string& name, const std::string& text, const std::string& id = "") {
  Loaded doc;
  static_cast<config::Document&>(doc) = config::Parse(name, text);
  doc.id = id.empty() ? "id-" + name : id;
  return doc;
}

inline std::vector<std::string> keysOf(const std::vector<config::Entry>& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) out.push_back(std::string(e.Key));
  return out;
}

inline std::vector<std::string> rowKeys(const config::Comparison& c) {
  std::vector<std::string> out;
  for (const auto& row : c.Rows) out.push_back(row.Key);
  return out;
}

inline std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const auto& w : words) out += (out.empty() ? "" : ", ") + w;
  return out;
}

// "key: status, status" per row.
inline std::vector<std::string> rowLines(const config::Comparison& c) {
  std::vector<std::string> out;
  for (const auto& row : c.Rows) out.push_back(row.Key + ": " + joined(row.Status));
  return out;
}

}  // namespace varnel::test
