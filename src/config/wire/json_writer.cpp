/*
 * Writes JSON into a fixed 64 KiB buffer and moves the text to the caller's string when a
 * top-level value ends, when the buffer fills, or when the writer goes. counts_ holds one member
 * count per open container, which decides where commas and newlines go, and afterKey_ lets a value
 * follow its key on the same line. With streamTo set, spill also drains the caller's string once
 * it reaches the chunk size.
 */
#include "wire/json_writer.h"

#include <charconv>

#include "model/text.h"

namespace varnel::config {

namespace {

constexpr std::size_t bufferSize = 1 << 16;
// Texts are escaped in slices that fit the buffer whatever they hold.
constexpr std::size_t escapeSlice = bufferSize / maxJsonEscape - 8;

}  // namespace

JsonWriter::JsonWriter(std::string& out, bool indent) : out_(out), indent_(indent) {
  buffer_.resize(bufferSize);
  capacity_ = bufferSize;
}

void JsonWriter::keepText() {
  if (used_ > 0) {
    out_.append(buffer_.data(), used_);
    used_ = 0;
  }
}

void JsonWriter::spill() {
  keepText();
  if (drain_ && out_.size() >= chunk_) drain_(out_);
}

void JsonWriter::newline(std::size_t depth) {
  if (!indent_) return;
  // A newline plus two spaces per level: at depth 2 that is 5 bytes.
  const std::size_t width = 1 + depth * 2;
  // Reached only when the indent exceeds even an empty buffer, in which case it goes straight to
  // the caller's string.
  if (!room(width)) {
    out_.push_back('\n');
    out_.append(depth * 2, ' ');
    return;
  }
  char* at = buffer_.data() + used_;
  at[0] = '\n';
  std::memset(at + 1, ' ', width - 1);
  used_ += width;
}

void JsonWriter::beforeValue() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (counts_.empty()) return;
  // The first member or element of a container takes no comma.
  if (counts_.back()++ > 0) put(',');
  newline(counts_.size());
}

// A complete top-level value goes to the caller's string at once.
void JsonWriter::afterValue() {
  if (counts_.empty()) spill();
}

void JsonWriter::putEscaped(std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = jsonSliceEnd(text, escapeSlice);
    // Each slice is cut by jsonSliceEnd with escapeSlice as its limit, and room spills the buffer
    // first when the escaped worst case does not fit.
    room(end * maxJsonEscape);
    char* at = buffer_.data() + used_;
    used_ += std::size_t(escapeJson(at, text.substr(0, end)) - at);
    text.remove_prefix(end);
  }
}

char* JsonWriter::beginRaw(std::size_t bytes) {
  // One byte is held back, so a block as large as the buffer is refused.
  if (bytes + 1 > capacity_) return nullptr;
  // The comma and newline before the value are written before the caller's pointer is taken.
  beforeValue();
  room(bytes);
  return buffer_.data() + used_;
}

void JsonWriter::endRaw(char* end) {
  used_ = std::size_t(end - buffer_.data());
  afterValue();
}

JsonWriter& JsonWriter::beginObject() {
  beforeValue();
  put('{');
  counts_.push_back(0);
  return *this;
}

JsonWriter& JsonWriter::beginArray() {
  beforeValue();
  put('[');
  counts_.push_back(0);
  return *this;
}

JsonWriter& JsonWriter::close(char bracket) {
  const std::size_t count = counts_.back();
  counts_.pop_back();
  // Only a container with members gets a newline before its bracket, at its parent's depth, so
  // empty ones come out as [] and {}.
  if (count > 0) newline(counts_.size());
  put(bracket);
  afterValue();
  return *this;
}

JsonWriter& JsonWriter::endObject() { return close('}'); }
JsonWriter& JsonWriter::endArray() { return close(']'); }

JsonWriter& JsonWriter::key(std::string_view name) {
  beforeValue();
  put('"');
  putEscaped(name);
  put(indent_ ? std::string_view("\": ") : std::string_view("\":"));
  afterKey_ = true;
  return *this;
}

JsonWriter& JsonWriter::value(std::string_view text) {
  beforeValue();
  put('"');
  putEscaped(text);
  put('"');
  afterValue();
  return *this;
}

JsonWriter& JsonWriter::value(std::initializer_list<std::string_view> parts) {
  beforeValue();
  put('"');
  for (std::string_view part : parts) putEscaped(part);
  put('"');
  afterValue();
  return *this;
}

JsonWriter& JsonWriter::value(bool flag) {
  beforeValue();
  put(flag ? std::string_view("true") : std::string_view("false"));
  afterValue();
  return *this;
}

JsonWriter& JsonWriter::value(std::int64_t number) {
  beforeValue();
  char digits[24];
  // 24 bytes hold any int64 in decimal, sign included.
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, number);
  put(std::string_view(digits, std::size_t(end - digits)));
  afterValue();
  return *this;
}

JsonWriter& JsonWriter::null() {
  beforeValue();
  put("null");
  afterValue();
  return *this;
}

}  // namespace varnel::config
