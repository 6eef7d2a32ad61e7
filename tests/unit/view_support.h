// Helpers shared by the view suites: documents from small texts, and compact
// lines for the rows and entries a view returns.
#pragma once

#include <string>
#include <vector>

#include "readers/parse.h"
#include "views/comparison.h"

namespace varnel::test {

// A parsed document with an ID of its own, as the workspace would hold it.
inline config::Document loaded(const std::string& name, const std::string& text, const std::string& id = "") {
  config::Document doc = config::Parse(name, text);
  doc.ID = id.empty() ? "id-" + name : id;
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
