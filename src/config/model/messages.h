// Every diagnostic code and sentence the core records. The texts are shown to
// users verbatim, so they live in one place and tests compare against them.
#pragma once

#include <string>
#include <string_view>

namespace varnel::config {

namespace severity {
inline constexpr std::string_view error = "error";
inline constexpr std::string_view warning = "warning";
inline constexpr std::string_view info = "info";
}  // namespace severity

namespace code {
inline constexpr std::string_view format = "format";
inline constexpr std::string_view limit = "limit";
inline constexpr std::string_view encoding = "encoding";
inline constexpr std::string_view syntax = "syntax";
inline constexpr std::string_view whitespace = "whitespace";
inline constexpr std::string_view envExpression = "env_expression";
inline constexpr std::string_view duplicate = "duplicate";
inline constexpr std::string_view unresolvedReference = "unresolved reference";
inline constexpr std::string_view cyclicReference = "cyclic reference";
inline constexpr std::string_view referenceLimit = "reference limit";
inline constexpr std::string_view empty = "empty";
inline constexpr std::string_view secret = "secret";
inline constexpr std::string_view summary = "summary";
inline constexpr std::string_view read = "read";
}  // namespace code

namespace message {
inline constexpr std::string_view unsupportedFormat = "Unsupported configuration format.";
inline constexpr std::string_view fileTooLarge = "File exceeds the 16 MiB limit.";
inline constexpr std::string_view encoding = "Use UTF-8 text; binary or other encodings are not supported.";
// "Invalid " + FORMAT + syntaxTail
inline constexpr std::string_view syntaxHead = "Invalid ";
inline constexpr std::string_view syntaxTail =
    " syntax or unsupported structure. Check quoting, delimiters and duplicate declarations.";
inline constexpr std::string_view structuralLimits = "Configuration exceeds structural limits.";
inline constexpr std::string_view multipleYaml =
    "Multiple YAML documents are unsupported. Inspect each document separately.";
inline constexpr std::string_view yamlMerge =
    "YAML merge keys are unsupported. Expand merged mappings before comparison.";
inline constexpr std::string_view expectedAssignment = "Expected KEY=value assignment.";
inline constexpr std::string_view invalidEnvName = "Invalid environment variable name.";
inline constexpr std::string_view whitespace = "Whitespace around the key or assignment.";
inline constexpr std::string_view envExpression =
    "Complex .env expression is not evaluated. Only $NAME and ${NAME} references are diagnosed.";
inline constexpr std::string_view duplicateEnv = "Duplicate variable; the final value is used for comparison.";
// printf-style: %s is the referenced name
inline constexpr std::string_view unresolvedReference =
    "Variable %s is not defined in this file. Process environment and other files are not consulted.";
inline constexpr std::string_view cyclicReference =
    "Reference to %s closes a variable cycle. This expression is retained without expansion.";
inline constexpr std::string_view referenceLimit =
    "Reference expansion exceeds the bounded preview limit; the original expression is retained.";
inline constexpr std::string_view duplicateKey = "Duplicate key; the final value is used for comparison.";
inline constexpr std::string_view repeatedIniSection = "Repeated INI section.";
inline constexpr std::string_view duplicateIniKey = "Duplicate INI key; the final value is used for comparison.";
inline constexpr std::string_view empty = "Empty value.";
inline constexpr std::string_view secret = "Possible secret. Review before sharing.";
// %d is the number of entries
inline constexpr std::string_view summary =
    "%d normalized entries inspected. Secret detection is heuristic, not a complete security scan.";
inline constexpr std::string_view unreadable = "File could not be read.";
}  // namespace message

// Fills the single %s or %d of a message template.
std::string fillMessage(std::string_view templ, std::string_view value);

}  // namespace varnel::config
