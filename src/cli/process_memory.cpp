#include "cli/process_memory.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace varnel::cli {

namespace {

constexpr std::size_t largePage = std::size_t(2) << 20;
// The heap reserved ahead, in large pages: room for the document of a file
// of a few megabytes. It is also what the heap keeps of freed memory, so a
// larger one would raise the peak of the biggest inputs.
constexpr std::size_t headroom = std::size_t(64) << 20;

}  // namespace

void preferLargePages() {
  // Blocks below 2 MiB (a document's text blocks among them) come from the
  // heap, not from mappings of their own; the heap grows by the headroom at
  // once and keeps up to that much of what is freed, so a freed tree's pages
  // serve the entries after it. The file's bytes, larger, keep a mapping that
  // is returned whole.
  if (mallopt(M_MMAP_THRESHOLD, 2 << 20) == 0 || mallopt(M_TOP_PAD, int(headroom)) == 0 ||
      mallopt(M_TRIM_THRESHOLD, int(headroom)) == 0) {
    return;
  }
  // No fast bins: a parser's tree of small nodes, freed whole, would wait
  // there to be merged all at once on the next large request, which costs
  // more than merging each chunk as it is freed (TOML: about a tenth of the run).
  mallopt(M_MXFAST, 0);
  // One block larger than what is left makes the heap grow now.
  void* grow = std::malloc(1 << 20);
  if (grow == nullptr) return;
  const auto start = (reinterpret_cast<std::uintptr_t>(grow) + largePage - 1) & ~(largePage - 1);
  const auto end = reinterpret_cast<std::uintptr_t>(::sbrk(0)) & ~(largePage - 1);
  if (end > start) ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
  std::free(grow);
}

}  // namespace varnel::cli
