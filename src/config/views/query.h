// The request every view receives from the page, and the rules that turn it
// into one page of matching items: page and size bounds, the lower-cased
// search text, and the filter names the views share.
//
//   NormalQuery q = normalize(query, defaultSize::inspect);
//   Pager pager(q);
//   for (item in order) if (q.searchMatches(loweredKey) && keeps(item)) if (pager.take()) ...append...
//
// Nothing here fails: out-of-range pages and sizes are corrected silently.
// All functions are pure; a Pager belongs to one thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varnel::config {

struct Query {
  std::int64_t Page = 0;  // first page 0
  std::int64_t Size = 0;  // rows per page requested
  std::string Search;     // fragment of the key path, letter case ignored
  std::string Filter;     // a filter name; empty acts as "all"
  bool Reveal = false;    // true: real values instead of maskText
  bool operator==(const Query&) const = default;
};

namespace filter {
inline constexpr std::string_view all = "all";
inline constexpr std::string_view errors = "errors";
inline constexpr std::string_view warnings = "warnings";
inline constexpr std::string_view missing = "missing";
inline constexpr std::string_view extra = "extra";
inline constexpr std::string_view present = "present";
inline constexpr std::string_view references = "references";
inline constexpr std::string_view different = "different";
inline constexpr std::string_view empty = "empty";
inline constexpr std::string_view possibleSecrets = "possible secrets";
// The names every view offers, in the order the page lists them.
inline constexpr std::array<std::string_view, 10> offered = {
    all, errors, warnings, missing, extra, present, references, different, empty, possibleSecrets};
}  // namespace filter

// Rows per page when the request's size is out of bounds.
namespace defaultSize {
inline constexpr std::int64_t inspect = 100;
inline constexpr std::int64_t compare = 60;
inline constexpr std::int64_t baseline = 40;
}  // namespace defaultSize

inline constexpr std::int64_t maxPageSize = 200;

// A query after the shared rules.
struct NormalQuery {
  std::int64_t page = 0;  // at least 0; may lie past the last page
  std::int64_t size = 1;  // 1 to 200, or unbounded for a whole listing
  std::string search;     // lower-cased with the simple mapping
  std::string filter;     // as given; compared exactly
  bool reveal = false;

  // True when `filter` keeps everything.
  bool allPass() const { return filter.empty() || filter == filter::all; }
  // `loweredKey` must itself be lower-cased with the simple mapping.
  bool searchMatches(std::string_view loweredKey) const { return loweredKey.find(search) != std::string_view::npos; }
};

// The offered filter names, then those of `statusWords` not among them.
std::vector<std::string_view> offeredFiltersAnd(std::initializer_list<std::string_view> statusWords);

// Page below 1 becomes 0; a size outside 1..200 becomes `fallbackSize`.
NormalQuery normalize(const Query& query, std::int64_t fallbackSize);

// Every matching item on one page (page 0, one page), for listings that are
// not shown a page at a time, such as the command line's.
NormalQuery wholeListing(const Query& query);

// Counts matching items in order and says which of them are on the page.
class Pager {
 public:
  explicit Pager(const NormalQuery& query);

  // Counts one more match; true when it belongs on the requested page.
  bool take();

  std::int64_t total() const { return total_; }
  // ceil(total / size), at least 1.
  std::int64_t pages() const;

 private:
  std::int64_t first_;  // number of the first match on the page, saturated
  std::int64_t size_;
  std::int64_t total_ = 0;
  std::int64_t taken_ = 0;
};

}  // namespace varnel::config
