// The one JSON writer for everything the backend emits: bound-call results,
// the command-line output, JSON reports. It appends to a caller's string as it
// goes (no document tree), so the caller may hand out and clear the text
// between values. Keys come out in the order they are written.
//
//   std::string out;
//   JsonWriter w(out);
//   w.beginObject().key("name").value("a.json").key("entries").beginArray().endArray().endObject();
//
// Indented output uses two spaces per level and writes empty containers as
// [] and {}; strings are escaped as appendJsonString describes (HTML-safe).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace varnel::config {

class JsonWriter {
 public:
  explicit JsonWriter(std::string& out, bool indent = true) : out_(out), indent_(indent) {}

  // Hands the text written so far to `drain` whenever it passes `chunk`
  // bytes; `drain` must empty the string. For output that goes straight to a
  // file or a pipe.
  void streamTo(std::function<void(std::string&)> drain, std::size_t chunk = 1 << 16) {
    drain_ = std::move(drain);
    chunk_ = chunk;
  }

  JsonWriter& beginObject();
  JsonWriter& endObject();
  JsonWriter& beginArray();
  JsonWriter& endArray();
  JsonWriter& key(std::string_view name);

  JsonWriter& value(std::string_view text);
  JsonWriter& value(const char* text) { return value(std::string_view(text)); }
  JsonWriter& value(const std::string& text) { return value(std::string_view(text)); }
  JsonWriter& value(bool flag);
  JsonWriter& value(std::int64_t number);
  JsonWriter& value(int number) { return value(std::int64_t(number)); }
  JsonWriter& null();

  // Convenience for the common "key": value member.
  template <typename T>
  JsonWriter& member(std::string_view name, const T& v) {
    key(name);
    return value(v);
  }

 private:
  void beforeValue();
  void newline(std::size_t depth);
  JsonWriter& close(char bracket);

  std::string& out_;
  bool indent_;
  std::vector<std::size_t> counts_;  // members written so far, per open container
  bool afterKey_ = false;
  std::function<void(std::string&)> drain_;
  std::size_t chunk_ = 0;
};

}  // namespace varnel::config
