// The members of one object on a JSON tape, in the order its entries are
// listed: byte order of name, each name as decoded. A name may repeat: its
// last member is the one that counts, and each member after its first is a
// repeat the reader warns about.
//
//   const std::size_t from = members.size();
//   const std::uint32_t distinct = appendMembers(tape, object, members);
//   for (std::size_t k = from; k < members.size(); ++k) ... members[k] ...
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "readers/json_tape.h"

namespace varnel::config {

struct JsonMember {
  std::string_view name;
  std::uint64_t head = 0;  // the name's first eight bytes as one number: most names differ there
  std::uint32_t key = 0;  // the name's token; the value's follows it
  bool repeat = false;    // a later member of a name met before
  bool counts = true;     // the last member of its name, whose value is kept
};

// Appends the members of the object whose token is `object` to `out`, in that
// order, the members of one name in reading order; returns how many distinct
// names they have.
std::uint32_t appendMembers(const JsonTape& tape, std::uint32_t object, std::vector<JsonMember>& out);

}  // namespace varnel::config
