// Why a document could not be read as a configuration, told by the code of
// its first error, and for the limits by which limit it names. The page
// names a failed file by this kind.
#pragma once

#include <cstdint>
#include <string_view>

namespace varnel::config {

struct Document;

enum class Failure : std::uint8_t {
  none,  // the document is valid
  syntax,
  sizeLimit,
  encoding,
  structuralLimit,
  unreadable,
  unsupportedFormat,
};

Failure FailureOf(const Document& doc);

// "" (none), "syntax", "size limit", "encoding", "structural limit",
// "unreadable", "unsupported format".
std::string_view Word(Failure failure);

}  // namespace varnel::config
