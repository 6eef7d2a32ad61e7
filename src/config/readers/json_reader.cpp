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

// Where an entry is defined: a member's key, an element's own value.
struct Place {
  std::int32_t line = 0;
  std::int32_t column = 0;
};

void place(GenericValue& value, const Place& at) {
  value.line = at.line;
  value.column = at.column;
}

// `at`, when given, is set to where the value starts.
GenericValue readValue(Document& doc, JsonTokenizer& tokens, const PendingPath& where, std::int64_t depth,
                       std::int64_t& nodes, Place* at = nullptr);

GenericList readList(Document& doc, JsonTokenizer& tokens, const PendingPath& where, std::int64_t depth,
                     std::int64_t& nodes) {
  const std::string path = where.text();
  GenericList list;
  while (tokens.more()) {
    Place at;
    list.push_back(readValue(doc, tokens, PendingPath(path, list.size()), depth + 1, nodes, &at));
    place(list.back(), at);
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
    const Place key{tokens.line(), tokens.column()};
    bool repeated = false;
    GenericMap::value_type& member = members.member(name.text, repeated);
    if (repeated) {
      doc.Issue(Severity::warning, Code::duplicate, Child(path, member.first), 0, Message::duplicateKey);
    }
    // The name as stored: the token's text does not outlive the next token.
    member.second = readValue(doc, tokens, PendingPath(path, member.first), depth + 1, nodes);
    place(member.second, key);  // the last of a repeated name counts
  }
  tokens.next();  // the closing brace
  return std::move(members).take();
}

GenericValue readValue(Document& doc, JsonTokenizer& tokens, const PendingPath& where, std::int64_t depth,
                       std::int64_t& nodes, Place* at) {
  if (++nodes > limits::nodes) throw ReadError(ReadFailure::limit, "too many entries");
  if (depth > limits::depth) throw ReadError(ReadFailure::limit, "too many levels");
  const JsonToken token = tokens.next();
  if (at != nullptr) *at = {tokens.line(), tokens.column()};
  switch (token.kind) {
    case Kind::string: return std::string(token.text);
    case Kind::number: return JsonNumber{std::string(token.text)};
    case Kind::boolean: return token.flag;
    case Kind::null: return Null{};
    case Kind::beginArray: return readList(doc, tokens, where, depth, nodes);
    case Kind::beginObject: return readMap(doc, tokens, where, depth, nodes);
    default: throw ReadError(ReadFailure::syntax, "unexpected delimiter");
  }
}

}  // namespace

GenericValue jsonValue(Document& doc, JsonTokenizer& tokens, const std::string& path, std::int64_t depth,
                       std::int64_t& nodes) {
  Place at;
  GenericValue value = readValue(doc, tokens, PendingPath(path), depth, nodes, &at);
  place(value, at);
  return value;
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
