/*
 * Turns a view's request into page, size, lower-cased search and filter, and counts matches in
 * order with a Pager to pick those on the requested page.
 */
#include "views/query.h"

#include <algorithm>
#include <limits>

#include "model/text.h"

namespace varnel::config {

namespace {

constexpr std::int64_t unbounded = std::numeric_limits<std::int64_t>::max();

NormalQuery withSearchAndFilter(const Query& query) {
  NormalQuery q;
  q.search = toLowerSimple(query.Search);
  q.filter = query.Filter;
  q.reveal = query.Reveal;
  return q;
}

}  // namespace

NormalQuery normalize(const Query& query, std::int64_t fallbackSize) {
  NormalQuery q = withSearchAndFilter(query);
  // Negative pages become 0 as well.
  q.page = query.Page < 1 ? 0 : query.Page;
  // The default Size of 0 falls back too: with defaultSize::inspect, a request for 0 or 250 rows
  // gets 100.
  q.size = query.Size >= 1 && query.Size <= maxPageSize ? query.Size : fallbackSize;
  return q;
}

NormalQuery wholeListing(const Query& query) {
  NormalQuery q = withSearchAndFilter(query);
  q.page = 0;
  q.size = unbounded;
  return q;
}

// A page number as large as 2^62 must not wrap page × size around into a
// page that shows items: the first item number saturates instead.
Pager::Pager(const NormalQuery& query)
    : first_(query.page > unbounded / query.size ? unbounded : query.page * query.size), size_(query.size) {}

bool Pager::take() {
  const std::int64_t number = total_++;
  // Every call counts, on the page or not: with page 2 and size 100, first_ is 200, and matches
  // 200 to 299 are taken.
  if (number < first_ || taken_ >= size_) return false;
  ++taken_;
  return true;
}

std::int64_t Pager::pages() const {
  // With 250 matches and size 100 this gives 3; no matches gives 0, raised to 1.
  const std::int64_t pages = total_ / size_ + (total_ % size_ != 0);
  return pages < 1 ? 1 : pages;
}

std::vector<std::string_view> offeredFiltersAnd(std::initializer_list<std::string_view> statusWords) {
  std::vector<std::string_view> names(filter::offered.begin(), filter::offered.end());
  for (const std::string_view word : statusWords) {
    // A word already listed, whether offered or added earlier, is not added again.
    if (std::find(names.begin(), names.end(), word) == names.end()) names.push_back(word);
  }
  return names;
}

}  // namespace varnel::config
