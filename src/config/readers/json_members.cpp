#include "readers/json_members.h"

#include <algorithm>

namespace varnel::config {

std::uint32_t appendMembers(const JsonTape& tape, std::uint32_t object, std::vector<JsonMember>& out) {
  const std::size_t from = out.size();
  const std::uint32_t end = tape.end(object);
  for (std::uint32_t key = object + 1; key < end;) {
    out.push_back({tape.text(key), key});
    const std::uint32_t value = key + 1;
    key = value < end ? tape.end(value) : value;  // a tape cut short may end at a name
  }
  const auto first = out.begin() + std::ptrdiff_t(from);
  const auto last = out.end();
  // Most objects are written in order without repeats, many out of order.
  const auto notBefore = [](const JsonMember& a, const JsonMember& b) { return !(a.name < b.name); };
  if (std::adjacent_find(first, last, notBefore) == last) return std::uint32_t(last - first);
  std::sort(first, last, [](const JsonMember& a, const JsonMember& b) {
    const int order = a.name.compare(b.name);
    return order < 0 || (order == 0 && a.key < b.key);
  });
  std::uint32_t distinct = 0;
  for (auto it = first; it != last; ++it) {
    it->repeat = it != first && std::prev(it)->name == it->name;
    it->counts = std::next(it) == last || std::next(it)->name != it->name;
    distinct += !it->repeat;
  }
  return distinct;
}

}  // namespace varnel::config
