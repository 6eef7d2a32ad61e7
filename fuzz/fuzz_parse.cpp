// Feeds arbitrary bytes to Parse under each file name the readers answer to,
// and checks what every document must satisfy whatever its input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <unordered_set>

#include "readers/parse.h"

namespace {

using varnel::config::Code;
using varnel::config::Severity;

void require(bool condition) {
  if (!condition) std::abort();
}

void checkInvariants(const varnel::config::Document& doc) {
  bool hasError = false;
  for (const auto& d : doc.Diagnostics) hasError = hasError || d.Severity == Severity::error;
  require(doc.Valid == !hasError);

  std::unordered_set<std::string_view> keys;
  for (const auto& e : doc.Entries) require(keys.insert(e.Key).second);
  require(doc.Entries.size() <= 100000);

  // A document whose reader finished ends with its summary; one stopped by a
  // file-level check or a reader failure ends with that error instead.
  require(!doc.Diagnostics.empty());
  const auto& last = doc.Diagnostics.back();
  const bool failure = last.Code == Code::syntax || last.Code == Code::format || last.Code == Code::limit ||
                       last.Code == Code::encoding;
  require(last.Code == Code::summary || (last.Severity == Severity::error && failure));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte picks the format, so one corpus reaches every reader.
  static constexpr const char* names[] = {".env", "a.json", "a.yaml", "a.toml", "a.ini"};
  if (size == 0) return 0;
  const char* name = names[data[0] % 5];
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  checkInvariants(varnel::config::Parse(name, bytes));
  return 0;
}
