// The .env value decoder: reads the statements of a .env text one at a time
// and decodes each value. It never substitutes anything: a "$" is an ordinary
// character that also counts as a name character. References are the
// reader's business.
//
//   EnvStatements statements(text);
//   while (auto s = statements.next()) use(s->name, s->value.text());
//   auto values = decodeEnv("A=1\nB=\"two\\nlines\"\n");  // A -> 1, B -> two<LF>lines
//
// Reading rules: CR LF counts as LF; blank space and "#" comment statements
// between assignments are skipped; a name (after an optional "export ") is
// made of letters, digits, "$", ".", "_" and blanks and ends at "=" or ":"; a
// quoted value ends at the first matching quote not directly preceded by a
// backslash and may span lines (double quotes decode \n, \r and \x -> x);
// any other value runs to the end of its line, is cut at the last "#" that
// follows a blank and is trimmed. A later assignment of a name replaces the
// earlier one. Blank here means tab, VT, FF, CR, space, U+0085 and U+00A0.
//
// Failures: malformed input (a character that cannot be part of a name, a
// name with no "=" or ":" after it, a quoted value that is never closed)
// throws a syntax ReadError with a fixed text that carries no line and no
// input. Pure; safe to call from any thread.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnel::config {

// One decoded value: a view into the input when the value stands there as it
// is, else its own decoded text.
struct EnvValue {
  std::string_view input;
  std::string decoded;
  bool owned = false;  // the value is `decoded`
  std::string_view text() const { return owned ? std::string_view(decoded) : input; }
};

struct EnvStatement {
  std::string_view name;  // a view into the input
  EnvValue value;
};

class EnvStatements {
 public:
  // `text` must outlive the cursor and the views it hands out.
  explicit EnvStatements(std::string_view text) : s_(text) {}

  // The next assignment, or nothing at the end of the text. The statement's
  // views into `decoded` last until the next call.
  const EnvStatement* next();

  // Where the next statement is looked for.
  std::size_t position() const { return pos_; }

  // Where the next statement begins, past blank space and comments; the
  // size of the text when none follows.
  std::size_t upcoming();

 private:
  bool skipToStatement();
  void skipBlanks();
  void skipLine();
  std::string_view readName();
  void readValue(EnvValue& out);
  void readQuoted(char quote, EnvValue& out);
  void readUnquoted(EnvValue& out);

  std::string_view s_;
  std::size_t pos_ = 0;
  EnvStatement statement_;
};

// The value of `raw`, the text after an assignment's "=" as the reader holds
// it, decoded as the statement "CONFIGVALUE=" + raw would be, and whatever
// else that text holds checked like the rest of a file. `spans` are byte
// ranges of `raw` (sorted, disjoint) that the decoder copies whole or drops
// whole; each is replaced by its range in the decoded text, or by nothing
// when the decoder dropped it.
struct EnvSpan {
  std::size_t start = 0, end = 0;
};
EnvValue decodeEnvValue(std::string_view raw, std::vector<std::optional<EnvSpan>>* spans = nullptr);

// Name -> decoded value of its last assignment, ordered by name.
std::map<std::string, std::string> decodeEnv(std::string_view text);

}  // namespace varnel::config
