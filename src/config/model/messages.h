// Every word and sentence the core records about a file. Inside the core a
// value's type, a finding's severity, its code and its message are enums;
// `Word` and `Text` give the exact texts users and the page see, and tests
// compare against those.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace varnel::config {

enum class ValueType : std::uint8_t {
  absent,  // the blank entry standing for a key a document does not have
  null,
  string,
  boolean,
  number,
  datetime,
  localDatetime,
  date,
  time,
  object,
  array,
};

enum class Severity : std::uint8_t { error, warning, info };

enum class Code : std::uint8_t {
  format,
  limit,
  encoding,
  syntax,
  whitespace,
  envExpression,
  duplicate,
  unresolvedReference,
  cyclicReference,
  referenceLimit,
  empty,
  secret,
  summary,
  read,
};

enum class Message : std::uint8_t {
  unsupportedFormat,
  fileTooLarge,
  encoding,
  syntax,  // argument: the format's name in capitals, "JSON"
  structuralLimits,
  multipleYaml,
  yamlMerge,
  expectedAssignment,
  invalidEnvName,
  whitespace,
  envExpression,
  duplicateEnv,
  unresolvedReference,  // argument: the referenced name
  cyclicReference,      // argument: the referenced name
  referenceLimit,
  duplicateKey,
  repeatedIniSection,
  duplicateIniKey,
  empty,
  secret,
  secretRule,  // argument: the id of the precise rule that holds
  summary,  // argument: the number of entries
  unreadable,
};

// "" (absent), "null", "string", "boolean", "number", "datetime", "local datetime",
// "date", "time", "object", "array".
std::string_view Word(ValueType type);
// "error", "warning", "info".
std::string_view Word(Severity severity);
// "format", "limit", ..., "unresolved reference", ...
std::string_view Word(Code code);

// A message's sentence in up to three parts: the text before its argument,
// whether it takes one, and the text after.
struct MessageText {
  std::string_view head;
  bool takesArgument = false;
  std::string_view tail;
};
MessageText Text(Message message);

// The whole sentence of `message` with its argument filled in.
std::string Sentence(Message message, std::string_view argument = {});

// Fills the single %s or %d of a message template.
std::string fillMessage(std::string_view templ, std::string_view value);

}  // namespace varnel::config
