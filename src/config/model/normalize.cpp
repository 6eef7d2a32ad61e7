// Document::Normalize: flattening a generic value tree into entries.
#include <algorithm>
#include <charconv>
#include <type_traits>
#include <utility>

#include "model/document.h"
#include "model/key_path.h"
#include "model/limits.h"
#include "model/read_error.h"
#include "model/value_text.h"

namespace varnel::config {

namespace {

struct Scalar {
  ValueType type;
  std::string_view text;
  std::string formatted;  // the text when it had to be made; `text` views it
};

Scalar scalarOf(const GenericValue::Data& data) {
  return std::visit(
      [](const auto& v) -> Scalar {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, Null>)
          return {ValueType::null, "null", {}};
        else if constexpr (std::is_same_v<T, std::string>)
          return {ValueType::string, v, {}};
        else if constexpr (std::is_same_v<T, bool>)
          return {ValueType::boolean, v ? "true" : "false", {}};
        else if constexpr (std::is_same_v<T, JsonNumber>)
          return {ValueType::number, v.literal, {}};
        else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, std::uint64_t>)
          return {ValueType::number, {}, std::to_string(v)};
        else if constexpr (std::is_same_v<T, double>)
          return {ValueType::number, {}, formatFloat(v)};
        else if constexpr (std::is_same_v<T, Instant>)
          return {ValueType::datetime, {}, formatInstant(v)};
        else if constexpr (std::is_same_v<T, LocalDateTime>)
          return {ValueType::localDatetime, {}, formatLocalDateTime(v)};
        else if constexpr (std::is_same_v<T, LocalDate>)
          return {ValueType::date, {}, formatLocalDate(v)};
        else if constexpr (std::is_same_v<T, LocalTime>)
          return {ValueType::time, {}, formatLocalTime(v)};
        else
          return {ValueType::string, {}, {}};  // containers are handled by the caller
      },
      data);
}

// Pointers rather than the members themselves are sorted: they move at a
// fraction of the cost.
std::vector<GenericMap::value_type*> byName(GenericMap& map) {
  std::vector<GenericMap::value_type*> order;
  order.reserve(map.size());
  for (auto& member : map) order.push_back(&member);
  const auto before = [](const auto* a, const auto* b) { return a->first < b->first; };
  if (!std::is_sorted(order.begin(), order.end(), before)) std::sort(order.begin(), order.end(), before);
  return order;
}

// The value's own texts are released as soon as they are copied, so the tree
// shrinks while the entries grow.
void release(GenericValue& value) { value.data = Null{}; }

void place(Entry& entry, const GenericValue& value) {
  entry.Line = value.line;
  entry.Column = value.column;
}

}  // namespace

void Document::Normalize(GenericValue value) {
  std::string path;
  path.reserve(256);
  normalize(value, path, 0);
}

// `path` is the value's own path; it is extended for each child and cut back
// afterwards, so one buffer serves the whole walk.
void Document::normalize(GenericValue& value, std::string& path, std::int64_t depth) {
  if (depth > limits::depth) {
    throw ReadError(ReadFailure::limit, "structure exceeds " + std::to_string(limits::depth) + " levels");
  }
  char count[32];
  if (auto* map = std::get_if<GenericMap>(&value.data)) {
    if (!path.empty() || map->empty()) {
      Add(shownPath(path), ValueType::object, itemsText(map->size(), count), depth);
      place(Entries.back(), value);
    }
    const std::size_t length = path.size();
    for (GenericMap::value_type* member : byName(*map)) {
      appendChild(path, member->first);
      normalize(member->second, path, depth + 1);
      path.resize(length);
    }
    release(value);
    return;
  }
  if (auto* list = std::get_if<GenericList>(&value.data)) {
    Add(shownPath(path), ValueType::array, itemsText(list->size(), count), depth);
    place(Entries.back(), value);
    const std::size_t length = path.size();
    for (std::size_t i = 0; i < list->size(); ++i) {
      appendElement(path, i);
      normalize((*list)[i], path, depth + 1);
      path.resize(length);
    }
    release(value);
    return;
  }
  const Scalar scalar = scalarOf(value.data);
  Add(shownPath(path), scalar.type, scalar.formatted.empty() ? scalar.text : std::string_view(scalar.formatted),
      depth);
  place(Entries.back(), value);
  release(value);
}

}  // namespace varnel::config
