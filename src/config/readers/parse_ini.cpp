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
#include <memory>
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

// Whether the line, trimmed, ends with a backslash. Mostly its last byte is
// a plain ASCII character, which decides it without trimming.
bool endsWithBackslash(std::string_view line) {
  if (line.empty()) return false;
  const auto last = static_cast<unsigned char>(line.back());
  if (last > ' ' && last < 0x80) return last == '\\';
  return trimSpace(line).ends_with('\\');
}

// Where an assignment's key starts on its line, in code points from 1.
std::int32_t keyColumn(const IniLines::Line& line) {
  const std::string_view before = line.raw.substr(0, line.keyAt);
  return 1 + std::int32_t(std::count_if(before.begin(), before.end(),
                                        [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// One section path and where its keys are. While the section's first run
// of lines is read, its keys are the entries added since that run began:
// few, and side by side, so they are searched through. Once the run grows
// long or the section is opened again, they get an index.
struct Section {
  std::string path;                        // "" for the keys at the top
  std::int64_t depth = 0;                  // the dots in `path`
  std::uint32_t runStart = 0;              // the first entry of its first run
  std::uint32_t runEnd = NameIndex::none;  // the entry after it, once another section is opened
  std::unique_ptr<NameIndex> index;        // key path -> entry, once needed
};

class IniWalk {
 public:
  IniWalk(Document& doc, std::string_view text, Reading reading) : doc_(doc), lines_(text, reading) {
    // At most one entry per line, and a line that assigns takes two bytes
    // and its line end at least: room for that at once touches no page
    // that stays empty, where growing step by step copies the list.
    const std::size_t most = std::min(text.size() / 3 + 1, limits::entries);
    doc_.Entries.reserve(doc_.Entries.size() + most);
    sections_.emplace_back().runStart = entryCount();  // the keys at the top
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
  static constexpr std::size_t scanned = 16;  // keys of a run searched through, at most

  std::uint32_t entryCount() const { return std::uint32_t(doc_.Entries.size()); }

  void header() {
    const std::string_view name = line_.name;
    const bool top = name.empty() || name == "DEFAULT";
    // Every name is held, those of the top too, to find repeated headers.
    const auto [found, added] = sectionNames_.insert(name, top ? 0 : std::uint32_t(sections_.size()));
    if (!added) {
      doc_.Issue(Severity::warning, Code::duplicate, Child("", name), line_.number, Message::repeatedIniSection);
    }
    Section& left = sections_[section_];
    if (left.runEnd == NameIndex::none) left.runEnd = entryCount();
    if (added && !top) {
      Section& fresh = sections_.emplace_back();
      fresh.path = Child("", name);
      fresh.depth = std::count(fresh.path.begin(), fresh.path.end(), '.');
      fresh.runStart = entryCount();
    } else if (!sections_[found].index) {
      indexKeys(sections_[found]);
    }
    section_ = found;
  }

  // Gives a section whose keys are its first run's entries their index.
  void indexKeys(Section& section) {
    section.index = std::make_unique<NameIndex>();
    const std::uint32_t end = std::min(section.runEnd, entryCount());
    for (std::uint32_t entry = section.runStart; entry < end; ++entry) {
      section.index->insert(doc_.Entries[entry].Key, entry);
    }
  }

  // The entry of the key path `path_` in the current section, or none.
  std::uint32_t findKey(const Section& section) const {
    if (section.index) return section.index->find(path_);
    for (std::uint32_t entry = section.runStart; entry < entryCount(); ++entry) {
      if (doc_.Entries[entry].Key == path_) return entry;
    }
    return NameIndex::none;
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
    Section& section = sections_[section_];
    path_.assign(section.path);
    appendChild(path_, name);
    std::uint32_t position = findKey(section);
    if (position == NameIndex::none) {
      const auto depth =
          section.depth + std::count(path_.begin() + std::ptrdiff_t(section.path.size()), path_.end(), '.');
      doc_.Add(path_, ValueType::string, value, depth);
      position = entryCount() - 1;
      if (section.index) {
        section.index->insert(doc_.Entries[position].Key, position);
      } else if (position - section.runStart >= scanned) {
        indexKeys(section);
      }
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
  std::string path_;  // of the assignment being read
  // A key path is its section's path and its own name, so a key is looked
  // for among the few of its section, which stay in cache, rather than
  // among all of the file's.
  std::vector<Section> sections_;  // the keys at the top first
  NameIndex sectionNames_;         // header name -> place in sections_; views of the text
  std::uint32_t section_ = 0;      // of the current section
};

}  // namespace

void parseINI(Document& doc, std::string_view text, Reading reading) { IniWalk(doc, text, reading).run(); }

}  // namespace varnel::config
