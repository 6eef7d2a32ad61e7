// Small helpers shared by the core's test suites.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/document.h"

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
    out.push_back(std::string(e.Key) + "|" + std::string(Word(e.Type)) + "|" + std::string(e.Value) + "|" +
                  std::to_string(e.Depth));
  }
  return out;
}

// The entries of members m100 to m139 holding 0 to 39, after repeats that
// made m105 an object of one member x = 2 and m139 the number 7: the readers'
// tests of repeated names in a large map.
inline std::vector<std::string> repeatsInALargeMap() {
  std::vector<std::string> entries;
  for (int i = 0; i < 40; ++i) {
    const std::string name = "m" + std::to_string(100 + i);
    if (i == 5) {
      entries.insert(entries.end(), {name + "|object|1 items|1", name + ".x|number|2|2"});
    } else {
      entries.push_back(name + "|number|" + std::to_string(i == 39 ? 7 : i) + "|1");
    }
  }
  return entries;
}

// "severity code key line" per diagnostic, the summary left out.
inline std::vector<std::string> findings(const config::Document& doc) {
  std::vector<std::string> out;
  for (const auto& d : doc.Diagnostics) {
    if (d.Code == config::Code::summary) continue;
    out.push_back(std::string(Word(d.Severity)) + " " + std::string(Word(d.Code)) + " " + std::string(d.Key) + " " +
                  std::to_string(d.Line));
  }
  return out;
}

}  // namespace varnel::test
