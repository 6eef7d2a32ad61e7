#include "readers/json_reader.h"

#include "model/key_path.h"
#include "model/limits.h"
#include "model/messages.h"
#include "model/read_error.h"
#include "readers/map_builder.h"
#include "readers/readers.h"

namespace varnel::config {

namespace {

using Kind = JsonToken::Kind;

// `placed`: the value is where it stands, an element's or the top value's
// place; a member's place is its key's, which the caller gives it.
GenericValue readValue(Document& doc, JsonTokenizer& tokens, const PendingPath& where, std::int64_t depth,
                       std::int64_t& nodes, bool placed);

GenericList readList(Document& doc, JsonTokenizer& tokens, const PendingPath& where, std::int64_t depth,
                     std::int64_t& nodes) {
  const std::string path = where.text();
  GenericList list;
  while (tokens.more()) {
    list.push_back(readValue(doc, tokens, PendingPath(path, list.size()), depth + 1, nodes, true));
    if (list.size() > limits::nodes) throw ReadError(ReadFailure::limit, "too many entries");
  }
  tokens.next();  // the closing bracket
  return list;
}

GenericMap readMap(Document& doc, JsonTokenizer& tokens, const PendingPath& where, std::int64_t depth,
                   std::int64_t& nodes) {
  const std::string path = where.text();
  MapBuilder members;
  while (tokens.more()) {
    const JsonToken name = tokens.next();
    if (name.kind != Kind::string) throw ReadError(ReadFailure::syntax, "object key must be a string");
    const std::int32_t line = tokens.line();
    const std::int32_t column = tokens.column();
    bool repeated = false;
    GenericMap::value_type& member = members.member(name.text, repeated);
    if (repeated) {
      doc.Issue(Severity::warning, Code::duplicate, Child(path, member.first), 0, Message::duplicateKey);
    }
    // The name as stored: the token's text does not outlive the next token.
    member.second = readValue(doc, tokens, PendingPath(path, member.first), depth + 1, nodes, false);
    // A member is where its key stands; the last of a repeated name counts.
    member.second.line = line;
    member.second.column = column;
  }
  tokens.next();  // the closing brace
  return std::move(members).take();
}

GenericValue readValue(Document& doc, JsonTokenizer& tokens, const PendingPath& where, std::int64_t depth,
                       std::int64_t& nodes, bool placed) {
  if (++nodes > limits::nodes) throw ReadError(ReadFailure::limit, "too many entries");
  if (depth > limits::depth) throw ReadError(ReadFailure::limit, "too many levels");
  const JsonToken token = tokens.next();
  const std::int32_t line = placed ? tokens.line() : 0;
  const std::int32_t column = placed ? tokens.column() : 0;
  GenericValue value = [&]() -> GenericValue {
    switch (token.kind) {
      case Kind::string: return std::string(token.text);
      case Kind::number: return JsonNumber{std::string(token.text)};
      case Kind::boolean: return token.flag;
      case Kind::null: return Null{};
      case Kind::beginArray: return readList(doc, tokens, where, depth, nodes);
      case Kind::beginObject: return readMap(doc, tokens, where, depth, nodes);
      default: throw ReadError(ReadFailure::syntax, "unexpected delimiter");
    }
  }();
  if (placed) {
    value.line = line;
    value.column = column;
  }
  return value;
}

}  // namespace

GenericValue jsonValue(Document& doc, JsonTokenizer& tokens, const std::string& path, std::int64_t depth,
                       std::int64_t& nodes) {
  return readValue(doc, tokens, PendingPath(path), depth, nodes, true);
}

ValueTree readJsonText(Document& doc, std::string_view text) {
  JsonTokenizer tokens(text);
  std::int64_t nodes = 0;
  GenericValue value = jsonValue(doc, tokens, "", 0, nodes);
  bool onlyEnd = false;
  try {
    onlyEnd = tokens.next().kind == Kind::end;
  } catch (const ReadError&) {
  }
  if (!onlyEnd) throw ReadError(ReadFailure::syntax, "expected exactly one JSON value");
  return ValueTree{std::move(value), nodes};
}

}  // namespace varnel::config
