#include "readers/env_reader.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

#include "model/limits.h"
#include "model/messages.h"
#include "model/name_index.h"
#include "model/read_error.h"
#include "model/secrets.h"
#include "model/text.h"
#include "readers/readers.h"

namespace varnel::config {

namespace {

constexpr std::string_view markerBase = "VARNEL_REFERENCE_";

bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// trimSpace, with the common case of a plain ASCII byte at each end decided
// without decoding.
std::string_view trimmed(std::string_view s) {
  auto plain = [](char c) { return static_cast<unsigned char>(c) > ' ' && static_cast<unsigned char>(c) < 0x80; };
  if (s.empty() || (plain(s.front()) && plain(s.back()))) return s;
  return trimSpace(s);
}

// `markerBase` followed by as many more "_" as it takes not to occur in the
// text with its backslashes removed (decoding drops backslashes, so a marker
// spelt with escapes could appear in a decoded value): one more than the
// longest run of "_" after any occurrence. The base has no prefix that is
// also its suffix, so occurrences never overlap.
std::string absentMarker(std::string_view text) {
  std::string unescaped;
  if (text.find('\\') != std::string_view::npos) {
    unescaped.reserve(text.size());
    for (char c : text) {
      if (c != '\\') unescaped.push_back(c);
    }
    text = unescaped;
  }
  std::size_t extra = 0;
  for (std::size_t at = text.find(markerBase); at != std::string_view::npos;
       at = text.find(markerBase, at + markerBase.size())) {
    std::size_t run = 0;
    while (at + markerBase.size() + run < text.size() && text[at + markerBase.size() + run] == '_') ++run;
    extra = std::max(extra, run + 1);
  }
  return std::string(markerBase) + std::string(extra, '_');
}

// One search per line finds the line ends faster than a test of every byte.
std::size_t lineCount(std::string_view text) {
  std::size_t lines = 1;
  for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n', end + 1)) ++lines;
  return lines;
}

// The lines of the text, numbered from 1; CR LF ends a line like LF, a lone
// CR stays part of its line.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}

  bool next(std::string_view& line) {
    if (done_) return false;
    ++number_;
    const std::size_t end = text_.find('\n', at_);
    if (end == std::string_view::npos) {
      line = text_.substr(at_);
      at_ = text_.size();
      done_ = true;
    } else {
      line = text_.substr(at_, end - at_);
      if (line.ends_with('\r')) line.remove_suffix(1);
      at_ = end + 1;
    }
    return true;
  }

  std::int64_t number() const { return number_; }
  std::size_t position() const { return at_; }  // where the next line starts

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  std::int64_t number_ = 0;
  bool done_ = false;
};

// A trimmed statement without the "export " some files put before it.
std::string_view withoutExport(std::string_view statement) {
  return statement.starts_with("export ") ? trimmed(statement.substr(7)) : statement;
}

// The name a line assigns, if it is an assignment: what the line walk
// will look up.
std::string_view assignedName(std::string_view line) {
  const std::string_view t = withoutExport(trimmed(line));
  return trimmed(t.substr(0, t.find('=')));
}

// Brings the index slots of the names some lines ahead into cache while the
// lines before them are read. Most names are new, and a new name's slot lies
// anywhere in a table too large to stay in cache: waited for one at a time,
// those reads of memory would cost more than the rest of the walk.
class NamesAhead {
 public:
  NamesAhead(std::string_view text, const NameIndex& names) : lines_(text), names_(names) {}

  // How far ahead: far enough for memory to answer, near enough for the
  // slots to stay in cache until they are read.
  static constexpr std::size_t distance = 8;

  // The walk is at line `current`.
  void reach(std::int64_t current) {
    std::string_view line;
    while (lines_.number() < current + std::int64_t(distance) && lines_.next(line)) {
      names_.prefetch(assignedName(line));
    }
  }

 private:
  Lines lines_;
  const NameIndex& names_;
};

class EnvReader {
 public:
  EnvReader(Document& doc, std::string_view text)
      : doc_(doc), text_(text), lines_(text), statements_(text), ahead_(text, names_) {
    mostNames_ = std::min(lineCount(text), limits::entries);
    names_.reserve(mostNames_);
  }

  EnvReading read() {
    try {
      std::string_view line;
      while (lines_.next(line)) {
        ahead_.reach(lines_.number());
        readLine(line);
        catchUp(lines_.position());
      }
      catchUp(text_.size() + 1);
    } catch (const ReadError&) {
      finishAfterFailure();
      throw;
    }
    resolveReferences();
    return std::move(reading_);
  }

 private:
  void readLine(std::string_view line) {
    const std::int64_t n = lines_.number();
    std::string_view t = trimmed(line);
    if (t.empty() || t.starts_with('#')) {
      doc_.AddEnvLine({}, n, !t.empty());
      return;
    }
    t = withoutExport(t);
    const std::size_t eq = t.find('=');
    if (eq == std::string_view::npos) {
      doc_.Issue(Severity::error, Code::syntax, "", n, Message::expectedAssignment);
      return;
    }
    const std::string_view keyPart = t.substr(0, eq);
    const std::string_view name = trimmed(keyPart);
    if (!envKey(name)) {
      doc_.Issue(Severity::error, Code::syntax, "", n, Message::invalidEnvName);
      return;
    }
    if (keyPart.size() != name.size() || line.starts_with(' ') || line.starts_with('\t')) {
      doc_.Issue(Severity::warning, Code::whitespace, name, n, Message::whitespace);
    }
    readAssignment(name, rawValue(trimmed(t.substr(eq + 1))), n, columnOf(line, name));
  }

  // Where `part` starts on `line`, in code points from 1.
  static std::int32_t columnOf(std::string_view line, std::string_view part) {
    const auto before = line.substr(0, std::size_t(part.data() - line.data()));
    return 1 + std::int32_t(std::count_if(before.begin(), before.end(), [](char c) {
             return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
           }));
  }

  // The value as written, continued over the following lines until its
  // opening quote is closed: a view of the text where it stands there whole.
  std::string_view rawValue(std::string_view first) {
    if (!first.starts_with('"') && !first.starts_with('\'')) return first;
    std::size_t pos = 1;
    if (quoteClosed(first, pos)) return first;
    std::string_view value = first;
    bool whole = true;  // `value` is still a view of the text
    std::string_view more;
    do {
      const char* end = value.data() + value.size();
      if (!lines_.next(more)) throw ReadError(ReadFailure::syntax, "unclosed quoted value");
      if (whole && end < text_.data() + text_.size() && *end == '\n' && more.data() == end + 1) {
        value = std::string_view(value.data(), value.size() + 1 + more.size());
      } else {
        if (whole) joined_.assign(value);
        whole = false;
        joined_.append(1, '\n').append(more);
        value = joined_;
      }
    } while (!quoteClosed(value, pos));
    return value;
  }

  void readAssignment(std::string_view name, std::string_view raw, std::int64_t n, std::int32_t column) {
    ScannedReferences scan = scanEnvReferences(raw, n);
    referenceTotal_ += scan.references.size();
    if (referenceTotal_ > limits::envReferences) throw ReadError(ReadFailure::limit, "too many references");
    places_.clear();
    if (!scan.references.empty()) {
      if (reading_.markerLength == 0) {
        marker_ = absentMarker(text_);
        reading_.markerLength = marker_.size();
      }
      // The names are views of the value: of a copy when it was joined.
      if (!inText(raw)) {
        const std::string_view kept = reading_.texts.emplace_back(raw);
        for (EnvReference& ref : scan.references) ref.Name = kept.substr(std::size_t(ref.Name.data() - raw.data()), ref.Name.size());
      }
      for (const EnvReference& ref : scan.references)
        places_.push_back(EnvSpan{std::size_t(ref.Start), std::size_t(ref.End)});
    }
    EnvValue expression = decodeEnvValue(raw, scan.references.empty() ? nullptr : &places_);
    if (scan.complex) {
      doc_.Issue(Severity::info, Code::envExpression, name, n, Message::envExpression);
    }

    const auto [found, added] = names_.insert(name, std::uint32_t(reading_.variables.size()));
    if (!added) {
      // The entry's own key: the finding then costs no copy of the name.
      doc_.Issue(Severity::warning, Code::duplicate, doc_.Entries[found].Key, n, Message::duplicateEnv);
    } else {
      try {
        doc_.Add(name, ValueType::string, {}, 0);
      } catch (const ReadError&) {
        doc_.AddEnvLine(name, n);  // the line is recorded even when the entry is refused
        throw;
      }
      // The entry's own key: the line then costs no copy of the name.
      doc_.AddEnvLine(doc_.Entries.back().Key, n);
      // A file with this many names likely has one on most lines: room for
      // that at once spares copying the lists as they grow. A file of few
      // names, however many lines, never takes it.
      if (reading_.variables.size() == 1024) {
        reading_.variables.reserve(mostNames_);
        doc_.EnvLines.reserve(mostNames_);
      }
      reading_.variables.emplace_back();
      if (!pending_.empty()) {
        if (const auto early = pending_.find(name); early != pending_.end()) {
          setValue(found, early->second);
          pending_.erase(early);
        }
      }
    }
    // The entry is where its last assignment, the one whose value counts, stands.
    lastName_ = name;
    lastFound_ = found;
    Entry& entry = doc_.Entries[found];
    entry.Line = std::int32_t(n);
    entry.Column = column;
    EnvVariable& variable = reading_.variables[found];
    variable.expression = keep(expression);
    variable.first = std::uint32_t(reading_.references.size());
    variable.count = std::uint32_t(scan.references.size());
    reading_.references.insert(reading_.references.end(), scan.references.begin(), scan.references.end());
    reading_.places.insert(reading_.places.end(), places_.begin(), places_.end());
  }

  // A view of a decoded value that lasts as long as the reading.
  std::string_view keep(const EnvValue& value) {
    const std::string_view text = value.text();
    return !value.owned && inText(text) ? text : std::string_view(reading_.texts.emplace_back(text));
  }

  bool inText(std::string_view part) const {
    const std::less_equal<const char*> notAfter;
    return notAfter(text_.data(), part.data()) && notAfter(part.data() + part.size(), text_.data() + text_.size());
  }

  // Reads the decoder's statements up to `end`: each sets the value of its
  // name's entry, or waits for the name's first assignment. The decoder reads
  // the whole file before anything else counts: when it refuses the file,
  // nothing read stays and its failure is the one reported.
  void catchUp(std::size_t end) {
    // A statement that begins on a line the walk has not reached waits for
    // it, so that it mostly finds its name's entry made already.
    while (statements_.upcoming() < end) {
      const EnvStatement* s = nullptr;
      try {
        s = statements_.next();
      } catch (const ReadError&) {
        decoderFailed_ = true;
        doc_.Entries.clear();
        doc_.Diagnostics.clear();
        doc_.EnvLines.clear();
        doc_.Valid = true;
        throw;
      }
      if (!s) return;
      // Mostly the statement is the assignment the line walk has just read.
      const bool same = s->name.data() == lastName_.data() && s->name.size() == lastName_.size();
      // A name whose entry the limit refused is in the index without one.
      if (const std::uint32_t found = same ? lastFound_ : names_.find(s->name); found < reading_.variables.size()) {
        setValue(found, s->value.text());
      } else {
        pending_.insert_or_assign(s->name, keep(s->value));
      }
    }
  }

  // The entry was made with an empty value: an empty one changes nothing.
  void setValue(std::uint32_t entry, std::string_view value) {
    Entry& e = doc_.Entries[entry];
    if (!value.empty() || !e.Value.empty()) doc_.SetValue(e, value);
  }

  // Each reference's variable, looked up once for all the diagnosis does.
  void resolveReferences() {
    const auto& references = reading_.references;
    reading_.targets.reserve(references.size());
    for (std::size_t k = 0; k < references.size(); ++k) {
      // As on the walk, the slots are asked for some lookups ahead.
      if (k + NamesAhead::distance < references.size()) names_.prefetch(references[k + NamesAhead::distance].Name);
      reading_.targets.push_back(names_.find(references[k].Name));
    }
  }

  // A failure of the line walk counts only when the decoder accepts the
  // whole file; what was read then keeps the decoder's values.
  void finishAfterFailure() {
    if (decoderFailed_) return;
    catchUp(text_.size() + 1);
  }

  Document& doc_;
  std::string_view text_;
  Lines lines_;
  EnvStatements statements_;
  EnvReading reading_;
  std::string marker_;
  std::vector<std::optional<EnvSpan>> places_;                      // of the value being read
  std::string joined_;                                              // a multi-line value that is not a view of the text
  std::size_t mostNames_ = 0;                                       // one per line, up to the entry limit
  NameIndex names_;                                                 // name -> entry index
  NamesAhead ahead_;
  std::string_view lastName_;                                       // of the assignment read last
  std::uint32_t lastFound_ = NameIndex::none;                       // its entry index
  std::unordered_map<std::string_view, std::string_view> pending_;  // decoder values of names not met yet
  std::size_t referenceTotal_ = 0;
  bool decoderFailed_ = false;
};

// Where the first "}" at or after a position stands, remembered between
// calls with growing positions so that a value full of unclosed "${" is still
// scanned in linear time.
class BraceFinder {
 public:
  explicit BraceFinder(std::string_view s) : s_(s) {}
  std::size_t from(std::size_t pos) {
    if (!searched_ || (found_ != std::string_view::npos && found_ < pos)) {
      found_ = s_.find('}', pos);
      searched_ = true;
    }
    return found_;
  }

 private:
  std::string_view s_;
  std::size_t found_ = std::string_view::npos;
  bool searched_ = false;
};

}  // namespace

std::string EnvReading::marked(const EnvVariable& variable) const {
  std::string marker(markerBase);
  marker.resize(markerLength, '_');
  std::string out;
  std::size_t at = 0;
  for (std::size_t k = 0; k < variable.count; ++k) {
    const auto& place = places[variable.first + k];
    if (!place) continue;
    out.append(variable.expression, at, place->start - at).append(marker + std::to_string(k) + "_END");
    at = place->end;
  }
  return out.append(variable.expression, at);
}

bool envKey(std::string_view name) {
  if (name.empty() || !(isAsciiLetter(name[0]) || name[0] == '_')) return false;
  for (char c : name) {
    if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != '_') return false;
  }
  return true;
}

bool quoteClosed(std::string_view value, std::size_t& pos) {
  const char quote = value[0];
  while (pos < value.size()) {
    if (value[pos] == '\\')
      pos += 2;
    else if (value[pos] == quote)
      return true;
    else
      ++pos;
  }
  return false;
}

ScannedReferences scanEnvReferences(std::string_view value, std::int64_t line) {
  ScannedReferences out;
  if (value.starts_with('\'')) return out;
  const bool quoted = value.starts_with('"');
  const std::int64_t shift = quoted ? 1 : 0;
  const std::string_view s = value.substr(std::size_t(shift));
  // Nothing to find without a "$": the common case, decided by one search.
  if (s.find('$') == std::string_view::npos) return out;
  BraceFinder braces(s);
  auto record = [&](std::string_view name, std::size_t start, std::size_t end) {
    out.references.push_back(
        EnvReference{name, line, std::int64_t(start) + shift, std::int64_t(end) + shift});
  };
  std::size_t i = 0;
  while (i < s.size()) {
    const char c = s[i];
    if (c == '\n') ++line;
    if (c == '\\' && i + 1 < s.size()) {
      i += 2;
      continue;
    }
    if (quoted && c == '"') break;
    if (!quoted && c == '#' && i > 0 && (s[i - 1] == ' ' || s[i - 1] == '\t')) break;
    if (c != '$' || i + 1 == s.size()) {
      ++i;
      continue;
    }
    const char after = s[i + 1];
    if (after == '$') {
      i += 2;
    } else if (after == '{') {
      const std::size_t close = braces.from(i + 2);
      if (close == std::string_view::npos) {
        out.complex = true;
        ++i;
        continue;
      }
      const std::string_view name = s.substr(i + 2, close - i - 2);
      if (envKey(name))
        record(name, i, close + 1);
      else
        out.complex = true;
      i = close + 1;
    } else {
      std::size_t end = i + 1;
      while (end < s.size() && (isAsciiLetter(s[end]) || s[end] == '_' || (end > i + 1 && isAsciiDigit(s[end])))) ++end;
      if (end == i + 1) {
        ++i;
        continue;
      }
      record(s.substr(i + 1, end - i - 1), i, end);
      i = end;
    }
  }
  return out;
}

EnvReading parseEnv(Document& doc, std::string_view text) { return EnvReader(doc, text).read(); }

}  // namespace varnel::config
