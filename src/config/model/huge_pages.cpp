#include "model/huge_pages.h"

#include <stdlib.h>
#include <sys/mman.h>

namespace varnel::config {

namespace {

constexpr std::size_t hugePage = 2 * 1024 * 1024;

}  // namespace

void* allocateLarge(std::size_t bytes) {
  if (bytes < hugePage) {
    void* small = std::malloc(bytes == 0 ? 1 : bytes);
    if (small == nullptr) throw std::bad_alloc();
    return small;
  }
  // posix_memalign, not aligned_alloc: the size need not be a multiple of
  // the alignment.
  void* block = nullptr;
  if (posix_memalign(&block, hugePage, bytes) != 0) throw std::bad_alloc();
  // Only advice, and only for the whole huge pages the block fills: where
  // the system declines, and at the block's end, small pages serve.
  madvise(block, bytes / hugePage * hugePage, MADV_HUGEPAGE);
  return block;
}

}  // namespace varnel::config
