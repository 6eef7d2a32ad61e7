// Filling one GenericMap in reading order, for the readers of formats that
// allow a name to repeat (JSON, YAML): the repeat is told the moment its name
// is read, and its value replaces the earlier one.
//
//   MapBuilder members;
//   bool repeated = false;
//   GenericMap::value_type& member = members.member(name, repeated);
//   if (repeated) warn(...);
//   member.second = readValue();  // before the next call of member()
//   GenericMap map = std::move(members).take();
//
// Each name costs constant time on average, however large the map.
// Thread-safety: one builder belongs to one reader.
#pragma once

#include <cstddef>
#include <memory_resource>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "model/generic_value.h"

namespace varnel::config {

class MapBuilder {
 public:
  // Room for `members` members, when the reader knows how many follow.
  void reserve(std::size_t members);

  // The member named `name`: the earlier one when the name was read before
  // (`repeated` is then set), else a new one with a null value. Valid until
  // the next call.
  GenericMap::value_type& member(std::string_view name, bool& repeated);

  GenericMap take() && { return std::move(map_); }

 private:
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
  };

  std::optional<std::size_t> find(std::string_view name);

  GenericMap map_;
  // Built once the map outgrows a short scan: positions in map_ by name, its
  // nodes taken from memory_ and freed at once with the builder.
  std::pmr::monotonic_buffer_resource memory_;
  std::pmr::unordered_map<std::pmr::string, std::size_t, NameHash, std::equal_to<>> index_{&memory_};
};

}  // namespace varnel::config
