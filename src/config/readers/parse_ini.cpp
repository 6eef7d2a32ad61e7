// parseINI: the INI reader component validates the whole file once; then the
// lines are walked here and each assignment is loaded again on its own,
// behind its section header, so that every key gets its line and every
// repetition the component would quietly merge is reported.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "model/key_path.h"
#include "model/limits.h"
#include "model/messages.h"
#include "model/secrets.h"
#include "model/text.h"
#include "readers/ini_reader.h"
#include "readers/readers.h"

namespace varnel::config {

namespace {

std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  lines.reserve(std::size_t(std::count(text.begin(), text.end(), '\n')) + 1);
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  lines.push_back(text.substr(start));
  return lines;
}

std::string withoutCarriageReturns(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t start = 0;;) {
    const std::size_t pair = text.find("\r\n", start);
    out.append(text.substr(start, pair == std::string_view::npos ? std::string_view::npos : pair - start));
    if (pair == std::string_view::npos) return out;
    start = pair + 1;  // keep the LF
  }
}

class IniWalk {
 public:
  IniWalk(Document& doc, std::string_view text) : doc_(doc), lines_(linesOf(text)) {
    // At most one entry per line: growing step by step costs more than this.
    const std::size_t most = std::min(lines_.size(), limits::entries);
    doc_.Entries.reserve(doc_.Entries.size() + most);
    positions_.reserve(most);
  }

  void run() {
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      const std::string_view line = trimSpace(lines_[i]);
      if (line.empty() || line[0] == '#' || line[0] == ';') continue;
      if (line[0] == '[') {
        header(i);
      } else {
        i = assignment(i);
      }
    }
  }

 private:
  void header(std::size_t i) {
    const IniFile file = loadIni(lines_[i]);
    if (file.sections.empty()) throw ReadError("invalid section");
    const std::string& name = file.sections.back().name;
    if (!seenSections_.insert(name).second) {
      doc_.Issue(Severity::warning, Code::duplicate, Child("", name), std::int64_t(i + 1), Message::repeatedIniSection);
    }
    sectionPath_ = name.empty() || name == "DEFAULT" ? "" : Child("", name);
    header_ = std::string(lines_[i]);
  }

  // Loads the assignment starting at line i; returns its last line.
  std::size_t assignment(std::size_t i) {
    std::size_t last = i;
    IniFile file = loadBlock(last);
    IniKey* key = nullptr;
    std::size_t keys = 0;
    for (IniSection& section : file.sections) {
      keys += section.keys.size();
      if (!section.keys.empty()) key = &section.keys.front();
    }
    if (keys != 1) throw ReadError("ambiguous INI assignment");
    record(std::move(*key), i + 1);
    return last;
  }

  // The header, then lines from `last` on, as many as the value needs: lines
  // ending in a backslash always take the next one, and a block that does not
  // load takes one more line at a time until it does. Reloading only helps a
  // value still waiting for its closing quotes, and only once a line holding
  // them has been taken, so other loads are skipped; any other failure stays
  // whatever follows. That keeps the walk linear in the file size.
  IniFile loadBlock(std::size_t& last) {
    block_ = header_;
    block_.push_back('\n');
    block_.append(lines_[last]);
    std::string awaiting;  // closing quotes a failed load waits for
    auto take = [&] {
      const std::string_view line = lines_[++last];
      block_.push_back('\n');
      block_.append(line);
      if (!awaiting.empty() && line.find(awaiting) != std::string_view::npos) awaiting.clear();
    };
    for (;;) {
      while (last + 1 < lines_.size() && trimSpace(lines_[last]).ends_with('\\')) take();
      const bool atEnd = last + 1 >= lines_.size();
      if (awaiting.empty() || atEnd) {
        try {
          return loadIni(block_);
        } catch (const IniError& error) {
          if (atEnd || error.unclosed.empty()) throw;
          awaiting = error.unclosed;
        }
      }
      take();
    }
  }

  void record(IniKey key, std::size_t line) {
    std::string path = Child(sectionPath_, key.name);
    const auto [position, added] = positions_.try_emplace(path, doc_.Entries.size());
    if (added) {
      const auto depth = std::int64_t(std::count(path.begin(), path.end(), '.'));
      doc_.Add(path, ValueType::string, key.value, depth);
      return;
    }
    doc_.Issue(Severity::warning, Code::duplicate, path, std::int64_t(line), Message::duplicateIniKey);
    doc_.SetValue(doc_.Entries[position->second], key.value);
  }

  Document& doc_;
  std::vector<std::string_view> lines_;
  std::string sectionPath_;  // of the current section; "" for keys at the top
  std::string header_;       // the raw line of the current header
  std::string block_;
  std::unordered_set<std::string> seenSections_;
  std::unordered_map<std::string, std::size_t> positions_;  // key path -> entry index
};

}  // namespace

void parseINI(Document& doc, std::string_view text) {
  checkIni(text);
  if (text.find("\r\n") == std::string_view::npos) {
    IniWalk(doc, text).run();
    return;
  }
  const std::string lines = withoutCarriageReturns(text);
  IniWalk(doc, lines).run();
}

}  // namespace varnel::config
