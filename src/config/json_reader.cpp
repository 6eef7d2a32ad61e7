/*
 * Builds a generic value tree from JSON tokens by recursive descent: jsonValue reads one value and
 * passes arrays and objects to readList and readMap, which call it back for each element.
 * doc.nodes counts every value in the document against limits::nodes, and depth is checked on each
 * entry, so input that is too large or too deep ends in ReadError before it exhausts the stack.
 */
#include "config/json_reader.h"

#include "config/key_path.h"
#include "config/limits.h"
#include "config/map_builder.h"
#include "config/messages.h"
#include "config/read_error.h"
#include "config/readers.h"

namespace varnel::config {

namespace {

using Kind = JsonToken::Kind;

GenericList readList(Document& doc, JsonTokenizer& tokens, const std::string& path, std::int64_t depth) {
  GenericList list;
  while (tokens.more()) {
    list.push_back(jsonValue(doc, tokens, elementPath(path, list.size()), depth + 1));
    // This bounds the length of one list, apart from the count over the whole document in
    // jsonValue.
    if (list.size() > limits::nodes) throw ReadError("too many entries");
  }
  tokens.next();  // the closing bracket
  return list;
}

GenericMap readMap(Document& doc, JsonTokenizer& tokens, const std::string& path, std::int64_t depth) {
  MapBuilder members;
  while (tokens.more()) {
    const JsonToken name = tokens.next();
    if (name.kind != Kind::string) throw ReadError("object key must be a string");
    const std::string memberPath = Child(path, name.text);
    bool repeated = false;
    // A repeated key gets a warning, and the value read next is assigned to the slot that member
    // returns.
    GenericValue& value = members.member(name.text, repeated);
    if (repeated) doc.Issue(severity::warning, code::duplicate, memberPath, 0, std::string(message::duplicateKey));
    value = jsonValue(doc, tokens, memberPath, depth + 1);
  }
  tokens.next();  // the closing brace
  return std::move(members).take();
}

}  // namespace

GenericValue jsonValue(Document& doc, JsonTokenizer& tokens, const std::string& path, std::int64_t depth) {
  if (++doc.nodes > limits::nodes) throw ReadError("too many entries");
  if (depth > limits::depth) throw ReadError("too many levels");
  const JsonToken token = tokens.next();
  switch (token.kind) {
    case Kind::string: return std::string(token.text);
    case Kind::number: return JsonNumber{std::string(token.text)};
    case Kind::boolean: return token.flag;
    case Kind::null: return Null{};
    case Kind::beginArray: return readList(doc, tokens, path, depth);
    case Kind::beginObject: return readMap(doc, tokens, path, depth);
    default: throw ReadError("unexpected delimiter");
  }
}

GenericValue readJsonText(Document& doc, std::string_view text) {
  JsonTokenizer tokens(text);
  GenericValue value = jsonValue(doc, tokens, "", 0);
  // A tokenizer error after the value counts as extra content, so "1 x" and "1 2" get the same
  // message.
  bool onlyEnd = false;
  try {
    onlyEnd = tokens.next().kind == Kind::end;
  } catch (const ReadError&) {
  }
  if (!onlyEnd) throw ReadError("expected exactly one JSON value");
  return value;
}

}  // namespace varnel::config
