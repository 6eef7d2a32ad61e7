#include "model/messages.h"

namespace varnel::config {

std::string_view Word(ValueType type) {
  switch (type) {
    case ValueType::absent: return "";
    case ValueType::null: return "null";
    case ValueType::string: return "string";
    case ValueType::boolean: return "boolean";
    case ValueType::number: return "number";
    case ValueType::datetime: return "datetime";
    case ValueType::localDatetime: return "local datetime";
    case ValueType::date: return "date";
    case ValueType::time: return "time";
    case ValueType::object: return "object";
    case ValueType::array: return "array";
  }
  return "";
}

std::string_view Word(Severity severity) {
  switch (severity) {
    case Severity::error: return "error";
    case Severity::warning: return "warning";
    case Severity::info: return "info";
  }
  return "";
}

std::string_view Word(Code code) {
  switch (code) {
    case Code::format: return "format";
    case Code::limit: return "limit";
    case Code::encoding: return "encoding";
    case Code::syntax: return "syntax";
    case Code::whitespace: return "whitespace";
    case Code::envExpression: return "env_expression";
    case Code::duplicate: return "duplicate";
    case Code::unresolvedReference: return "unresolved reference";
    case Code::cyclicReference: return "cyclic reference";
    case Code::referenceLimit: return "reference limit";
    case Code::empty: return "empty";
    case Code::secret: return "secret";
    case Code::summary: return "summary";
    case Code::read: return "read";
  }
  return "";
}

namespace {

constexpr MessageText plain(std::string_view text) { return {text, false, {}}; }

}  // namespace

MessageText Text(Message message) {
  switch (message) {
    case Message::unsupportedFormat: return plain("Unsupported configuration format.");
    case Message::fileTooLarge: return plain("File exceeds the 16 MiB limit.");
    case Message::encoding: return plain("Use UTF-8 text; binary or other encodings are not supported.");
    case Message::syntax:
      return {"Invalid ", true,
              " syntax or unsupported structure. Check quoting, delimiters and duplicate declarations."};
    case Message::structuralLimits: return plain("Configuration exceeds structural limits.");
    case Message::multipleYaml: return plain("Multiple YAML documents are unsupported. Inspect each document separately.");
    case Message::yamlMerge: return plain("YAML merge keys are unsupported. Expand merged mappings before comparison.");
    case Message::expectedAssignment: return plain("Expected KEY=value assignment.");
    case Message::invalidEnvName: return plain("Invalid environment variable name.");
    case Message::whitespace: return plain("Whitespace around the key or assignment.");
    case Message::envExpression:
      return plain("Complex .env expression is not evaluated. Only $NAME and ${NAME} references are diagnosed.");
    case Message::duplicateEnv: return plain("Duplicate variable; the final value is used for comparison.");
    case Message::unresolvedReference:
      return {"Variable ", true,
              " is not defined in this file. Process environment and other files are not consulted."};
    case Message::cyclicReference:
      return {"Reference to ", true, " closes a variable cycle. This expression is retained without expansion."};
    case Message::referenceLimit:
      return plain("Reference expansion exceeds the bounded preview limit; the original expression is retained.");
    case Message::duplicateKey: return plain("Duplicate key; the final value is used for comparison.");
    case Message::repeatedIniSection: return plain("Repeated INI section.");
    case Message::duplicateIniKey: return plain("Duplicate INI key; the final value is used for comparison.");
    case Message::empty: return plain("Empty value.");
    case Message::secret: return plain("Possible secret. Review before sharing.");
    case Message::secretRule: return {"Possible secret (", true, "). Review before sharing."};
    case Message::summary:
      return {"", true, " normalized entries inspected. Secret detection is heuristic, not a complete security scan."};
    case Message::unreadable: return plain("File could not be read.");
  }
  return plain("");
}

std::string Sentence(Message message, std::string_view argument) {
  const MessageText text = Text(message);
  std::string out;
  out.reserve(text.head.size() + argument.size() + text.tail.size());
  out.append(text.head);
  if (text.takesArgument) out.append(argument).append(text.tail);
  return out;
}

std::string fillMessage(std::string_view templ, std::string_view value) {
  std::string out;
  auto mark = templ.find('%');
  if (mark == std::string_view::npos || mark + 1 >= templ.size()) return std::string(templ);
  out.reserve(templ.size() + value.size());
  out.append(templ.substr(0, mark)).append(value).append(templ.substr(mark + 2));
  return out;
}

}  // namespace varnel::config
