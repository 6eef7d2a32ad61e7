#include "model/huge_pages.h"

#include <sys/mman.h>

namespace varnel::config {

namespace {

constexpr std::size_t hugePage = 2 * 1024 * 1024;
// From half a huge page on, the faults spared outweigh the memory rounded up.
constexpr std::size_t large = hugePage / 2;

}  // namespace

void* allocateLarge(std::size_t bytes) {
  if (bytes < large) {
    void* small = std::malloc(bytes == 0 ? 1 : bytes);
    if (small == nullptr) throw std::bad_alloc();
    return small;
  }
  if (bytes > std::size_t(-1) - hugePage) throw std::bad_alloc();
  const std::size_t rounded = (bytes + hugePage - 1) / hugePage * hugePage;
  void* block = std::aligned_alloc(hugePage, rounded);
  if (block == nullptr) throw std::bad_alloc();
  // Only advice: where the system declines, the block keeps small pages.
  madvise(block, rounded, MADV_HUGEPAGE);
  return block;
}

}  // namespace varnel::config
