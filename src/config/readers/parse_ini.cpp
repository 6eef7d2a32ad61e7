// parseINI: one walk over the lines by the INI reader's rules, numbering
// them, so that every key gets its line and every repetition the reader
// would quietly merge is reported.
//
// The walk reads an assignment as if it were loaded on its own behind its
// section header: a key "-" is always "#1", and when the line that ends a
// value itself ends with a backslash, the lines after it are taken into the
// assignment as long as each ends with one. There a header opens no section;
// the same key again replaces the value, any other key (or any key after
// such a header) makes the assignment ambiguous. A file the reader refuses
// anywhere is refused whole, with nothing read kept.
#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "model/key_path.h"
#include "model/limits.h"
#include "model/messages.h"
#include "model/name_index.h"
#include "model/secrets.h"
#include "model/text.h"
#include "readers/ini_reader.h"
#include "readers/readers.h"

namespace varnel::config {

namespace {

bool endsWithBackslash(std::string_view line) { return trimSpace(line).ends_with('\\'); }

// Where an assignment's key starts on its line, in code points from 1.
std::int32_t keyColumn(const IniLines::Line& line) {
  const std::string_view before = line.raw.substr(0, line.keyAt);
  return 1 + std::int32_t(std::count_if(before.begin(), before.end(),
                                        [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The keys of one section path, by their names in the file: a short list
// is searched through, a long one gets an index.
class SectionKeys {
 public:
  // The entry index of the key `name`, or NameIndex::none.
  std::uint32_t find(std::string_view name) const {
    if (keys_.size() > scanned) return index_.find(name);
    for (const auto& [key, entry] : keys_) {
      if (key == name) return entry;
    }
    return NameIndex::none;
  }

  void add(std::string_view name, std::uint32_t entry) {
    keys_.emplace_back(name, entry);
    if (keys_.size() == scanned + 1) {
      for (const auto& [key, at] : keys_) index_.insert(key, at);
    } else if (keys_.size() > scanned) {
      index_.insert(name, entry);
    }
  }

 private:
  static constexpr std::size_t scanned = 16;
  std::vector<std::pair<std::string_view, std::uint32_t>> keys_;
  NameIndex index_;  // once there are more than `scanned` keys
};

class IniWalk {
 public:
  IniWalk(Document& doc, std::string_view text) : doc_(doc), lines_(text) {
    // At most one entry per line: growing step by step costs more than this.
    const auto lineCount = std::size_t(std::count(text.begin(), text.end(), '\n')) + 1;
    const std::size_t most = std::min(lineCount, limits::entries);
    doc_.Entries.reserve(doc_.Entries.size() + most);
    sections_.emplace_back();  // the keys at the top
  }

  void run() {
    try {
      while (lines_.next(line_)) {
        if (line_.kind == IniLines::Kind::header) {
          header();
        } else if (line_.kind == IniLines::Kind::assignment) {
          assignment();
        }
      }
    } catch (const IniError&) {
      refuse();
      throw;
    } catch (const ReadError&) {
      // The walk's own failure counts only for a file the reader accepts.
      try {
        while (lines_.next(line_)) {
        }
      } catch (const IniError&) {
        refuse();
        throw;
      }
      throw;
    }
  }

 private:
  void header() {
    const std::string_view name = line_.name;
    if (!seenSections_.insert(name, 0).second) {
      doc_.Issue(Severity::warning, Code::duplicate, Child("", name), line_.number, Message::repeatedIniSection);
    }
    sectionPath_ = name.empty() || name == "DEFAULT" ? "" : Child("", name);
    if (sectionPath_.empty()) {
      section_ = 0;
      return;
    }
    const std::string_view kept = sectionPaths_.emplace_back(sectionPath_);
    const auto [found, added] = sectionIndex_.insert(kept, std::uint32_t(sections_.size()));
    if (added) {
      sections_.emplace_back();
    } else {
      sectionPaths_.pop_back();
    }
    section_ = found;
  }

  void assignment() {
    std::int64_t number = line_.number;
    std::int32_t column = keyColumn(line_);
    const std::string_view name = line_.name == "-" ? std::string_view("#1") : line_.name;
    std::string_view value = line_.value;
    // A value continued by backslashes ends on a line without one (or at the
    // end of the text), so only a quoted value's last line can go on here.
    IniLines::Line taken;
    bool pastHeader = false;
    while (lines_.more() && endsWithBackslash(lines_.lastLine())) {
      lines_.next(taken);
      if (taken.kind == IniLines::Kind::header) pastHeader = true;
      if (taken.kind != IniLines::Kind::assignment) continue;
      // The same key again, before any header, is the same assignment.
      if (pastHeader || taken.name != line_.name || name == "#1") {
        throw ReadError(ReadFailure::syntax, "ambiguous INI assignment");
      }
      value = taken.value;
      number = taken.number;
      column = keyColumn(taken);
    }
    record(name, value, number, column);
  }

  // The entry is where the assignment whose value counts, the last, stands.
  void record(std::string_view name, std::string_view value, std::int64_t line, std::int32_t column) {
    SectionKeys& keys = sections_[section_];
    std::uint32_t position = keys.find(name);
    if (position == NameIndex::none) {
      path_.assign(sectionPath_);
      appendChild(path_, name);
      const auto depth = std::int64_t(std::count(path_.begin(), path_.end(), '.'));
      doc_.Add(path_, ValueType::string, value, depth);
      position = std::uint32_t(doc_.Entries.size() - 1);
      keys.add(name, position);
    } else {
      // The entry's own key: the finding then costs no copy of the path.
      doc_.Issue(Severity::warning, Code::duplicate, doc_.Entries[position].Key, line, Message::duplicateIniKey);
      doc_.SetValue(doc_.Entries[position], value);
    }
    Entry& entry = doc_.Entries[position];
    entry.Line = std::int32_t(line);
    entry.Column = column;
  }

  // What a refused file leaves: nothing.
  void refuse() {
    doc_.Entries.clear();
    doc_.Diagnostics.clear();
    doc_.Valid = true;
  }

  Document& doc_;
  IniLines lines_;
  IniLines::Line line_;
  std::string sectionPath_;  // of the current section; "" for keys at the top
  std::string path_;         // of the assignment being read
  NameIndex seenSections_;   // section names met in a header
  // The keys by section path: a key path is its section's path and its own
  // name, so a key is looked for among the few of its section, which stay
  // in cache, rather than among all of the file's.
  std::vector<SectionKeys> sections_;  // the keys at the top first
  NameIndex sectionIndex_;             // section path -> place in sections_; views of sectionPaths_
  std::deque<std::string> sectionPaths_;
  std::uint32_t section_ = 0;  // of the current section
};

}  // namespace

void parseINI(Document& doc, std::string_view text) { IniWalk(doc, text).run(); }

}  // namespace varnel::config
