// What a caller other than the page chooses about an import: the command
// line reads a link the user names, as every Unix tool does, reads "-" as
// standard input, and may read every file as one format. The page's imports
// take the defaults, which are the workspace's own rules.
#pragma once

#include <optional>
#include <string>

#include "model/byte_block.h"
#include "readers/parse.h"

namespace varnel::app {

struct ImportChoices {
  // A symbolic link among the given paths is read (its target; the document
  // keeps the link's path). Links met inside a folder are still passed over.
  bool readNamedLinks = false;
  config::ParseOptions reading;  // how every file is read
  // Standard input, read once before the import: the path "-" stands for it,
  // under this name (which gives its format when no format is chosen).
  struct Input {
    std::string name;
    std::optional<config::ByteBlock> bytes;  // nullopt when it could not be read
  };
  std::optional<Input> standardInput;
};

// The name "-" has among the given paths when standard input is read.
inline constexpr const char* standardInputPath = "-";

}  // namespace varnel::app
