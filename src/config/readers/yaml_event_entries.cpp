#include "readers/yaml_event_entries.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "model/key_path.h"
#include "model/limits.h"
#include "model/read_error.h"
#include "model/text_store.h"
#include "model/value_text.h"
#include "readers/yaml_events.h"
#include "readers/yaml_scalars.h"

namespace varnel::config {

namespace {

// Thrown where the full reader has to take over.
struct GiveUp {};

constexpr std::size_t noEntry = std::size_t(-1);

// The tag a scalar resolves to, as the node tree gives it.
std::string_view scalarTag(const YamlEvent& event) {
  if (event.tagged) return event.tag == "!" ? yamlTag::str : event.tag;
  return event.plain ? resolvePlainTag(event.value) : yamlTag::str;
}

class EventWalk {
 public:
  EventWalk(Document& doc, std::string_view input) : doc_(doc), input_(input) { path_.reserve(256); }

  void run() {
    YamlStream stream(input_);
    YamlEvent event;
    while (stream.read(event)) {
      // An anchor is there to be used: the full reader may as well start
      // now, before the alias, with less work thrown away.
      if (!event.anchor.empty()) throw GiveUp{};
      switch (event.kind) {
        case YamlEventKind::documentStart:
          if (++documents_ > 1) throw GiveUp{};
          break;
        case YamlEventKind::documentEnd: firstEnded_ = true; break;
        case YamlEventKind::mappingStart:
        case YamlEventKind::sequenceStart: open(event); break;
        case YamlEventKind::mappingEnd: closeMapping(); break;
        case YamlEventKind::sequenceEnd: closeSequence(); break;
        case YamlEventKind::scalar: scalar(event); break;
        case YamlEventKind::alias: throw GiveUp{};
        default: break;
      }
    }
    if (documents_ == 0) throw GiveUp{};
  }

  // Whether the stream has gone past the end of its first document.
  bool pastFirstDocument() const { return firstEnded_; }

 private:
  // Where a value's entry goes: its depth and place, and the length of the
  // path before the value's own step.
  struct Place {
    std::int64_t depth = 0;
    std::int32_t line = 0;
    std::int32_t column = 0;
    std::size_t pathLength = 0;
  };

  struct Open {
    bool mapping = false;
    std::size_t entry = noEntry;  // its own; none yet for the top-level mapping
    Place place;
    std::size_t firstMember = 0;  // in members_
    std::size_t items = 0;        // sequences
    bool keyNext = true;          // mappings: the next node is a key
  };

  // A member of an open mapping: its entries run from `firstEntry` to the
  // next member's.
  struct Member {
    std::string_view name;
    std::size_t firstEntry = 0;
  };

  bool atKey() const { return !open_.empty() && open_.back().mapping && open_.back().keyNext; }

  // Counts the value about to be added and takes its step into the path.
  Place begin(const YamlEvent& event) {
    if (++nodes_ > limits::nodes) throw GiveUp{};
    Place place{0, std::int32_t(event.line), event.column, path_.size()};
    if (!open_.empty()) {
      Open& parent = open_.back();
      place.depth = parent.place.depth + 1;
      if (parent.mapping) {
        appendChild(path_, key_);
        members_.push_back({key_, doc_.Entries.size()});
        place.line = keyLine_;
        place.column = keyColumn_;
        parent.keyNext = true;
      } else {
        appendElement(path_, parent.items++);
      }
    }
    if (place.depth > limits::depth) throw GiveUp{};
    return place;
  }

  void add(ValueType type, std::string_view value, const Place& place) {
    doc_.Add(shownPath(path_), type, value, place.depth, {place.line, place.column});
  }

  void scalar(const YamlEvent& event) {
    if (atKey()) {
      // Merge keys and keys that are not text are the full reader's to refuse.
      if (scalarTag(event) != yamlTag::str) throw GiveUp{};
      key_ = keep(event.value);
      keyLine_ = std::int32_t(event.line);
      keyColumn_ = event.column;
      open_.back().keyNext = false;
      return;
    }
    const std::optional<ScalarEntry> entry =
        event.plain && !event.tagged ? plainScalarEntry(event.value) : scalarEntry(scalarTag(event), event.value);
    if (!entry) throw GiveUp{};
    const Place place = begin(event);
    add(entry->type, entry->shown(), place);
    path_.resize(place.pathLength);
  }

  void open(const YamlEvent& event) {
    if (atKey()) throw GiveUp{};
    const bool mapping = event.kind == YamlEventKind::mappingStart;
    Open opened{mapping, noEntry, begin(event), members_.size(), 0, true};
    // The top-level mapping is the document itself, unless it is empty: that
    // is known at its end. Item counts are known at the end too.
    if (!mapping || !path_.empty()) {
      add(mapping ? ValueType::object : ValueType::array, {}, opened.place);
      opened.entry = doc_.Entries.size() - 1;
    }
    open_.push_back(opened);
  }

  void closeSequence() {
    const Open closed = open_.back();
    open_.pop_back();
    char count[32];
    doc_.SetValue(doc_.Entries[closed.entry], itemsText(closed.items, count));
    path_.resize(closed.place.pathLength);
  }

  void closeMapping() {
    const Open closed = open_.back();
    open_.pop_back();
    const std::size_t members = members_.size() - closed.firstMember;
    putInOrder(closed.firstMember);
    members_.resize(closed.firstMember);
    char count[32];
    if (closed.entry != noEntry) {
      doc_.SetValue(doc_.Entries[closed.entry], itemsText(members, count));
    } else if (members == 0) {
      add(ValueType::object, itemsText(0, count), closed.place);
    }
    path_.resize(closed.place.pathLength);
  }

  // Puts the members from `first` on, whose entries end the list, in byte
  // order of name; a repeated name is the full reader's.
  void putInOrder(std::size_t first) {
    const auto from = members_.begin() + std::ptrdiff_t(first);
    const auto notBefore = [](const Member& a, const Member& b) { return !(a.name < b.name); };
    if (std::adjacent_find(from, members_.end(), notBefore) == members_.end()) return;
    const std::size_t count = members_.size() - first;
    const auto name = [&](std::size_t k) { return members_[first + k].name; };
    order_.resize(count);
    for (std::size_t k = 0; k < count; ++k) order_[k] = k;
    std::sort(order_.begin(), order_.end(), [&](std::size_t a, std::size_t b) { return name(a) < name(b); });
    for (std::size_t k = 1; k < count; ++k) {
      if (name(order_[k - 1]) == name(order_[k])) throw GiveUp{};
    }
    moved_.clear();
    for (const std::size_t k : order_) {
      const std::size_t begin = members_[first + k].firstEntry;
      const std::size_t end = k + 1 < count ? members_[first + k + 1].firstEntry : doc_.Entries.size();
      moved_.insert(moved_.end(), doc_.Entries.begin() + std::ptrdiff_t(begin),
                    doc_.Entries.begin() + std::ptrdiff_t(end));
    }
    std::copy(moved_.begin(), moved_.end(), doc_.Entries.begin() + std::ptrdiff_t(from->firstEntry));
  }

  // A view of `text` that lives as long as the walk: the input itself when
  // the text stands there as it is, else a copy.
  std::string_view keep(std::string_view text) { return liesWithin(text, input_) ? text : names_.copy(text); }

  Document& doc_;
  std::string_view input_;
  std::string path_;
  std::vector<Open> open_;
  std::vector<Member> members_;     // of the open mappings, in file order
  std::vector<std::size_t> order_;  // of the members being put in order
  std::vector<Entry> moved_;
  TextStore names_;  // keys the input does not hold as they are
  std::string_view key_;
  std::int32_t keyLine_ = 0;
  std::int32_t keyColumn_ = 0;
  std::int64_t nodes_ = 0;
  int documents_ = 0;
  bool firstEnded_ = false;
};

}  // namespace

bool addEntriesFromEvents(Document& doc, std::string_view text) {
  const std::size_t before = doc.Entries.size();
  EventWalk walk(doc, text);
  try {
    walk.run();
    return true;
  } catch (const GiveUp&) {
  } catch (const ReadError& error) {
    doc.Entries.erase(doc.Entries.begin() + std::ptrdiff_t(before), doc.Entries.end());
    // Building the first document's tree, the full reader stops at the very
    // same error before it reads anything: reading the text twice would
    // only double the time a broken file takes.
    if (error.kind == ReadFailure::syntax && !walk.pastFirstDocument()) throw;
    return false;
  }
  doc.Entries.erase(doc.Entries.begin() + std::ptrdiff_t(before), doc.Entries.end());
  return false;
}

}  // namespace varnel::config
