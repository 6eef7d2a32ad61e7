#include "readers/json_reader.h"

#include <algorithm>
#include <string>
#include <vector>

#include "model/key_path.h"
#include "model/limits.h"
#include "model/messages.h"
#include "model/read_error.h"
#include "model/value_text.h"
#include "readers/json_members.h"
#include "readers/json_tape.h"
#include "readers/readers.h"

namespace varnel::config {

namespace {

constexpr JsonTapeLimits jsonLimits{limits::nodes, limits::depth};

ValueType scalarType(JsonKind kind) {
  switch (kind) {
    case JsonKind::string: return ValueType::string;
    case JsonKind::number: return ValueType::number;
    case JsonKind::boolean: return ValueType::boolean;
    default: return ValueType::null;
  }
}

// One walk of a tape. The path of the value being visited grows and shrinks
// in one buffer; the members of the objects open on the way share one list.
class TapeWalk {
 public:
  TapeWalk(Document& doc, const JsonTape& tape) : doc_(doc), tape_(tape) { path_.reserve(256); }

  void addEntries() {
    doc_.Entries.reserve(doc_.Entries.size() +
                         std::size_t(std::min<std::int64_t>(tape_.values, std::int64_t(limits::entries))));
    entry(0, 0, tape_.tokens[0]);
  }

  GenericValue tree() {
    GenericValue value = node(0);
    place(value, tape_.tokens[0]);
    return value;
  }

  // Only the repeats, for a tape cut short: its values make no entries.
  void findRepeats() {
    if (!tape_.tokens.empty()) scan(0);
  }

  void warnRepeats() {
    std::sort(repeats_.begin(), repeats_.end(), [](const Repeat& a, const Repeat& b) { return a.key < b.key; });
    for (const Repeat& r : repeats_) doc_.Issue(Severity::warning, Code::duplicate, r.path, 0, Message::duplicateKey);
  }

 private:
  struct Repeat {
    std::uint32_t key;  // its name's token: the order it was read in
    std::string path;
  };

  static void place(GenericValue& value, const JsonToken& at) {
    value.line = at.line;
    value.column = at.column;
  }

  std::size_t elements(std::uint32_t array) const {
    std::size_t count = 0;
    for (std::uint32_t c = array + 1; c < tape_.end(array); c = tape_.end(c)) ++count;
    return count;
  }

  // Visits the members appended from `from` on with `visit`, the path set to
  // each; a member whose value does not count is only scanned for repeats.
  template <typename Visit>
  void visitMembers(std::size_t from, std::uint32_t end, Visit&& visit) {
    const std::size_t length = path_.size();
    const std::size_t to = members_.size();
    for (std::size_t k = from; k < to; ++k) {
      const JsonMember member = members_[k];  // visiting appends to the list
      appendChild(path_, member.name);
      if (member.repeat) repeats_.push_back({member.key, path_});
      if (member.key + 1 < end) {
        if (member.counts) {
          visit(member);
        } else {
          scan(member.key + 1);
        }
      }
      path_.resize(length);
    }
    members_.resize(from);
  }

  template <typename Visit>
  void visitElements(std::uint32_t array, Visit&& visit) {
    const std::size_t length = path_.size();
    std::size_t index = 0;
    for (std::uint32_t c = array + 1; c < tape_.end(array); c = tape_.end(c)) {
      appendElement(path_, index++);
      visit(c);
      path_.resize(length);
    }
  }

  void add(ValueType type, std::string_view value, std::int64_t depth, const JsonToken& at) {
    doc_.Add(shownPath(path_), type, value, depth, {at.line, at.column});
  }

  void entry(std::uint32_t i, std::int64_t depth, const JsonToken& at) {
    char count[32];
    switch (tape_.tokens[i].kind) {
      case JsonKind::object: {
        const std::size_t from = members_.size();
        const std::uint32_t distinct = appendMembers(tape_, i, members_);
        // The top-level object is the document itself, unless it is empty.
        if (!path_.empty() || distinct == 0) add(ValueType::object, itemsText(distinct, count), depth, at);
        visitMembers(from, tape_.end(i),
                     [&](const JsonMember& m) { entry(m.key + 1, depth + 1, tape_.tokens[m.key]); });
        return;
      }
      case JsonKind::array:
        add(ValueType::array, itemsText(elements(i), count), depth, at);
        visitElements(i, [&](std::uint32_t c) { entry(c, depth + 1, tape_.tokens[c]); });
        return;
      default: add(scalarType(tape_.tokens[i].kind), tape_.text(i), depth, at);
    }
  }

  GenericValue node(std::uint32_t i) {
    switch (tape_.tokens[i].kind) {
      case JsonKind::object: {
        const std::size_t from = members_.size();
        GenericMap map;
        map.reserve(appendMembers(tape_, i, members_));
        visitMembers(from, tape_.end(i), [&](const JsonMember& m) {
          map.emplace_back(std::string(m.name), node(m.key + 1));
          place(map.back().second, tape_.tokens[m.key]);
        });
        return map;
      }
      case JsonKind::array: {
        GenericList list;
        list.reserve(elements(i));
        visitElements(i, [&](std::uint32_t c) {
          list.push_back(node(c));
          place(list.back(), tape_.tokens[c]);
        });
        return list;
      }
      case JsonKind::string: return std::string(tape_.text(i));
      case JsonKind::number: return JsonNumber{std::string(tape_.text(i))};
      case JsonKind::boolean: return tape_.text(i) == "true";
      case JsonKind::null: break;
    }
    return Null{};
  }

  void scan(std::uint32_t i) {
    if (tape_.tokens[i].kind == JsonKind::object) {
      const std::size_t from = members_.size();
      appendMembers(tape_, i, members_);
      visitMembers(from, tape_.end(i), [&](const JsonMember& m) { scan(m.key + 1); });
    } else if (tape_.tokens[i].kind == JsonKind::array) {
      visitElements(i, [&](std::uint32_t c) { scan(c); });
    }
  }

  Document& doc_;
  const JsonTape& tape_;
  std::string path_;
  std::vector<JsonMember> members_;
  std::vector<Repeat> repeats_;
};

// The tape of a text that holds exactly one value. When reading stops, the
// repeats read until then are warned about before the failure goes on.
JsonTape readTape(Document& doc, std::string_view text) {
  JsonTape tape;
  auto warnAndStop = [&](const ReadError& error) {
    TapeWalk walk(doc, tape);
    walk.findRepeats();
    walk.warnRepeats();
    throw error;
  };
  try {
    readJsonTape(text, jsonLimits, tape);
  } catch (const ReadError& error) {
    warnAndStop(error);
  }
  if (tape.rest < text.size()) warnAndStop(ReadError(ReadFailure::syntax, "expected exactly one JSON value"));
  return tape;
}

}  // namespace

void readJson(Document& doc, std::string_view text) {
  const JsonTape tape = readTape(doc, text);
  TapeWalk walk(doc, tape);
  walk.addEntries();
  walk.warnRepeats();
}

ValueTree readJsonText(Document& doc, std::string_view text) {
  const JsonTape tape = readTape(doc, text);
  TapeWalk walk(doc, tape);
  GenericValue value = walk.tree();
  walk.warnRepeats();
  return ValueTree{std::move(value), tape.values};
}

}  // namespace varnel::config
