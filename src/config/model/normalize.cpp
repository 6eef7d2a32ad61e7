// Document::Normalize: flattening a generic value tree into entries.
#include <algorithm>
#include <type_traits>
#include <utility>

#include "model/document.h"
#include "model/key_path.h"
#include "model/limits.h"
#include "model/read_error.h"
#include "model/value_text.h"

namespace varnel::config {

namespace {

std::string items(std::size_t count) { return std::to_string(count) + " items"; }

struct Scalar {
  const char* type;
  std::string text;
};

Scalar scalarOf(GenericValue::Data& data) {
  return std::visit(
      [](auto& v) -> Scalar {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, Null>)
          return {"null", "null"};
        else if constexpr (std::is_same_v<T, std::string>)
          return {"string", std::move(v)};
        else if constexpr (std::is_same_v<T, bool>)
          return {"boolean", v ? "true" : "false"};
        else if constexpr (std::is_same_v<T, JsonNumber>)
          return {"number", std::move(v.literal)};
        else if constexpr (std::is_same_v<T, std::int64_t> || std::is_same_v<T, std::uint64_t>)
          return {"number", std::to_string(v)};
        else if constexpr (std::is_same_v<T, double>)
          return {"number", formatFloat(v)};
        else if constexpr (std::is_same_v<T, Instant>)
          return {"datetime", formatInstant(v)};
        else if constexpr (std::is_same_v<T, LocalDateTime>)
          return {"local datetime", formatLocalDateTime(v)};
        else if constexpr (std::is_same_v<T, LocalDate>)
          return {"date", formatLocalDate(v)};
        else if constexpr (std::is_same_v<T, LocalTime>)
          return {"time", formatLocalTime(v)};
        else
          return {"string", ""};  // containers are handled by the caller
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

std::string shown(std::string path) { return path.empty() ? std::string("$") : std::move(path); }

}  // namespace

void Document::Normalize(GenericValue value, std::string path, std::int64_t depth) {
  if (depth > limits::depth) {
    throw ReadError("structure exceeds " + std::to_string(limits::depth) + " levels");
  }
  if (auto* map = std::get_if<GenericMap>(&value.data)) {
    if (!path.empty() || map->empty()) Add(shown(path), "object", items(map->size()), depth);
    for (GenericMap::value_type* member : byName(*map)) {
      Normalize(std::move(member->second), Child(path, member->first), depth + 1);
    }
    return;
  }
  if (auto* list = std::get_if<GenericList>(&value.data)) {
    Add(shown(path), "array", items(list->size()), depth);
    for (std::size_t i = 0; i < list->size(); ++i)
      Normalize(std::exchange((*list)[i], {}), elementPath(path, i), depth + 1);
    return;
  }
  Scalar scalar = scalarOf(value.data);
  Add(shown(std::move(path)), scalar.type, std::move(scalar.text), depth);
}

}  // namespace varnel::config
