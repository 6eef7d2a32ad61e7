// Small helpers shared by the core's test suites.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "config/document.h"

namespace varnel::test {

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// "key|type|value|depth" per entry, for compact expectations.
inline std::vector<std::string> entryLines(const config::Document& doc) {
  std::vector<std::string> out;
  for (const auto& e : doc.Entries) {
    out.push_back(e.Key + "|" + e.Type + "|" + e.Value + "|" + std::to_string(e.Depth));
  }
  return out;
}

// "severity code key line" per diagnostic, the summary left out.
inline std::vector<std::string> findings(const config::Document& doc) {
  std::vector<std::string> out;
  for (const auto& d : doc.Diagnostics) {
    if (d.Code == "summary") continue;
    out.push_back(d.Severity + " " + d.Code + " " + d.Key + " " + std::to_string(d.Line));
  }
  return out;
}

}  // namespace varnel::test
