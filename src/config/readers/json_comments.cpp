#include "readers/json_comments.h"

#include <algorithm>
#include <optional>

#include "model/read_error.h"
#include "model/text.h"
#include "readers/json_reader.h"
#include "readers/parse.h"

namespace varnel::config {

namespace {

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

bool inVsCodeFolder(std::string_view path) {
  std::string folders = toLowerSimple(path.substr(0, path.size() - lastPathElement(path).size()));
  std::replace(folders.begin(), folders.end(), '\\', '/');
  return folders.starts_with(".vscode/") || folders.find("/.vscode/") != std::string::npos;
}

// Copies the text while blanking what the JSON reader must not see.
class CommentBlanker {
 public:
  explicit CommentBlanker(std::string_view text) : text_(text) { out_.reserve(text.size()); }

  std::string run() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '"') {
        string();
      } else if (c == '/' && next() == '/') {
        blank(text_.find('\n', at_));
      } else if (c == '/' && next() == '*') {
        const std::size_t close = text_.find("*/", at_ + 2);
        if (close == std::string_view::npos) break;  // left for the JSON reader to refuse
        blank(close + 2);
      } else {
        other(c);
      }
    }
    out_.append(text_.substr(at_));
    return std::move(out_);
  }

 private:
  char next() const { return at_ + 1 < text_.size() ? text_[at_ + 1] : '\0'; }

  void string() {
    comma_.reset();
    afterValue_ = true;
    const std::size_t start = at_++;
    while (at_ < text_.size() && text_[at_] != '"') at_ += text_[at_] == '\\' ? 2 : 1;
    at_ = std::min(at_ + 1, text_.size());
    out_.append(text_.substr(start, at_ - start));
  }

  // One space per code point up to `end`, line feeds kept.
  void blank(std::size_t end) {
    end = std::min(end, text_.size());
    for (; at_ < end; ++at_) {
      if (isContinuationByte(text_[at_])) continue;
      out_.push_back(text_[at_] == '\n' ? '\n' : ' ');
    }
  }

  // Only a comma after a value can trail: "[,]" and ",," stay refused.
  void other(char c) {
    const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
    if ((c == ']' || c == '}') && comma_) out_[*comma_] = ' ';
    if (c == ',' && afterValue_) {
      comma_ = out_.size();
    } else if (!blank) {
      comma_.reset();
    }
    if (!blank) afterValue_ = c != ',' && c != '[' && c != '{' && c != ':';
    out_.push_back(c);
    ++at_;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::string out_;
  std::optional<std::size_t> comma_;  // in out_: the last comma, while only blanks followed it
  bool afterValue_ = false;           // the last character that counts ends a value
};

}  // namespace

bool readsJsonComments(std::string_view path) {
  const std::string name = toLowerSimple(lastPathElement(path));
  const std::string_view n(name);
  const bool configName = (n.starts_with("tsconfig") || n.starts_with("jsconfig")) && n.ends_with(".json");
  return configName || n == "devcontainer.json" || n == ".devcontainer.json" || n.ends_with(".jsonc") ||
         n == ".eslintrc.json" || n == ".babelrc" || inVsCodeFolder(path);
}

std::string withoutJsonComments(std::string_view text) { return CommentBlanker(text).run(); }

void readJsonWithComments(Document& doc, std::string_view text) {
  const std::string blanked = withoutJsonComments(text);
  try {
    readJson(doc, blanked);
  } catch (const ReadError& error) {
    if (!error.offset) throw;
    // The blanked text is shorter than the file where a comment held wide
    // characters, but has the same line feeds before each byte.
    const std::string_view upTo = std::string_view(blanked).substr(0, std::min(*error.offset, blanked.size()));
    throw ReadError::syntaxAtLine(error.what(), 1 + std::count(upTo.begin(), upTo.end(), '\n'));
  }
}

}  // namespace varnel::config
