/*
 * Appends an object's members after whatever the vector already holds, ordered by eight-byte head
 * and then by full name, and marks the repeats. An object already strictly in order returns at
 * once; otherwise a sort groups each name, so the first member of a group is not a repeat and only
 * the last one counts.
 */
#include "readers/json_members.h"

#include <algorithm>

#include "model/text.h"

namespace varnel::config {

namespace {

bool before(const JsonMember& a, const JsonMember& b) {
  if (a.head != b.head) return a.head < b.head;
  return a.name < b.name;
}

}  // namespace

std::uint32_t appendMembers(const JsonTape& tape, std::uint32_t object, std::vector<JsonMember>& out) {
  const std::size_t from = out.size();
  const std::uint32_t end = tape.end(object);
  for (std::uint32_t key = object + 1; key < end;) {
    const std::string_view name = tape.text(key);
    out.push_back({name, byteOrderHead(name), key});
    const std::uint32_t value = key + 1;
    key = value < end ? tape.end(value) : value;  // a tape cut short may end at a name
  }
  const auto first = out.begin() + std::ptrdiff_t(from);
  const auto last = out.end();
  // Most objects are written in order without repeats, many out of order.
  const auto notBefore = [](const JsonMember& a, const JsonMember& b) { return !before(a, b); };
  // Strictly increasing order means no name repeats, so the defaults already hold and every member
  // is distinct.
  if (std::adjacent_find(first, last, notBefore) == last) return std::uint32_t(last - first);
  std::sort(first, last, [](const JsonMember& a, const JsonMember& b) {
    // Ties fall back to the name's token, keeping the members of one name in reading order.
    return before(a, b) || (!before(b, a) && a.key < b.key);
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
