// The one JSON writer for everything the backend emits: bound-call results,
// the command-line output, JSON reports. It writes as it goes (no document
// tree) into a buffer of its own and hands the text to the caller's string
// whenever a top-level value is complete or the buffer is full, and leaves
// the rest in the caller's string when the writer goes; so the caller may
// hand out and clear the text between values. Keys come out in the order
// they are written.
//
//   std::string out;
//   JsonWriter w(out);
//   w.beginObject().key("name").value("a.json").key("entries").beginArray().endArray().endObject();
//
// Indented output uses two spaces per level and writes empty containers as
// [] and {}; strings are escaped as appendJsonString describes (HTML-safe).
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace varnel::config {

class JsonWriter {
 public:
  explicit JsonWriter(std::string& out, bool indent = true);
  // Hands what is left to the caller's string without draining it: a drain
  // may fail, and the writer often goes while an earlier failure unwinds.
  ~JsonWriter() { keepText(); }
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;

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

  // A string value made of several texts one after another, escaped as one.
  JsonWriter& value(std::initializer_list<std::string_view> parts);

  // Convenience for the common "key": value member.
  template <typename T>
  JsonWriter& member(std::string_view name, const T& v) {
    key(name);
    return value(v);
  }

  bool indented() const { return indent_; }

  // For a writer of one fixed shape: room for `bytes` bytes of JSON that the
  // caller writes itself as one value, or null when they would not fit the
  // buffer (use the calls above then). endRaw takes the end of what was
  // written.
  char* beginRaw(std::size_t bytes);
  void endRaw(char* end);

  // Moves what the buffer holds to the caller's string, draining it when
  // streaming and past the chunk size.
  void spill();

 private:
  void keepText();
  void beforeValue();
  void afterValue();
  void newline(std::size_t depth);
  JsonWriter& close(char bracket);

  // Room for `bytes` more in the buffer; false when they cannot fit at all.
  bool room(std::size_t bytes) {
    if (capacity_ - used_ >= bytes) return true;
    spill();
    return capacity_ >= bytes;
  }
  void put(char c) {
    if (used_ == capacity_) spill();
    buffer_[used_++] = c;
  }
  void put(std::string_view text) {
    if (!room(text.size())) {
      out_.append(text);
      return;
    }
    std::memcpy(buffer_.data() + used_, text.data(), text.size());
    used_ += text.size();
  }
  void putEscaped(std::string_view text);

  std::string& out_;
  bool indent_;
  std::string buffer_;  // sized to its capacity once; used_ bytes hold text
  std::size_t used_ = 0;
  std::size_t capacity_ = 0;
  std::vector<std::size_t> counts_;  // members written so far, per open container
  bool afterKey_ = false;
  std::function<void(std::string&)> drain_;
  std::size_t chunk_ = 0;
};

}  // namespace varnel::config
