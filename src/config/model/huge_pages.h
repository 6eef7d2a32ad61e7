// Memory for the large arrays a reader fills once, in order or at random:
// the whole huge pages (2 MiB) a block spans are asked for where the system
// allows. Each small page of fresh memory costs a fault when first written,
// and every random read a miss in the processor's cache of page addresses;
// a huge page costs one fault for 512 small ones. Nothing is rounded up, so
// a block takes no more memory than it would otherwise.
//
//   std::vector<Slot, HugePageAllocator<Slot>> slots(count);
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

namespace varnel::config {

// `bytes` of memory; release it with std::free. Throws std::bad_alloc.
void* allocateLarge(std::size_t bytes);

template <class T>
struct HugePageAllocator {
  using value_type = T;

  HugePageAllocator() = default;
  template <class U>
  HugePageAllocator(const HugePageAllocator<U>&) {}

  T* allocate(std::size_t n) {
    if (n > std::size_t(-1) / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(allocateLarge(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t) { std::free(p); }

  template <class U>
  bool operator==(const HugePageAllocator<U>&) const {
    return true;
  }
};

}  // namespace varnel::config
