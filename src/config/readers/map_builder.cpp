#include "readers/map_builder.h"

namespace varnel::config {

namespace {

// Up to this many members a scan of the names beats hashing; most maps of a
// configuration file are this small.
constexpr std::size_t scanLimit = 16;

}  // namespace

void MapBuilder::reserve(std::size_t members) {
  map_.reserve(members);
  if (members > scanLimit) index_.reserve(members);
}

std::optional<std::size_t> MapBuilder::find(std::string_view name) {
  if (map_.size() < scanLimit) {
    for (std::size_t i = 0; i < map_.size(); ++i) {
      if (map_[i].first == name) return i;
    }
    return std::nullopt;
  }
  if (index_.empty()) {
    for (std::size_t i = 0; i < map_.size(); ++i) index_.emplace(map_[i].first, i);
  }
  const auto found = index_.find(name);
  if (found == index_.end()) return std::nullopt;
  return found->second;
}

GenericMap::value_type& MapBuilder::member(std::string_view name, bool& repeated) {
  const std::optional<std::size_t> found = find(name);
  repeated = found.has_value();
  if (found) return map_[*found];
  if (!index_.empty()) index_.emplace(name, map_.size());
  return map_.emplace_back(std::string(name), GenericValue());
}

}  // namespace varnel::config
