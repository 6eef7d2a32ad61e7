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

// The hint names the other reading only for a file the standard reading
// refused; the extended reading itself never needs it.
void checkHint(const varnel::config::Document& doc, bool extended) {
  require(!doc.ExtendedReads || (!extended && !doc.Valid));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte picks the reading (its high bit) and the file name, so
  // one corpus reaches every reader both ways; the extended reading has the
  // names of JSON with comments and of the INI family too.
  static constexpr const char* names[] = {".env", "a.json", "a.yaml", "a.toml", "a.ini", "tsconfig.json", "setup.cfg"};
  if (size == 0) return 0;
  const bool extended = (data[0] & 0x80) != 0;
  const char* name = names[data[0] % (extended ? 7 : 5)];
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  varnel::config::ParseOptions options;
  options.extended = extended;
  const varnel::config::Document doc = varnel::config::Parse(name, bytes, options);
  checkInvariants(doc);
  checkHint(doc, extended);
  return 0;
}
