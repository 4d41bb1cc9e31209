// Large lists on huge pages.
#pragma once
#include <cstddef>
#include <memory>

namespace tarv_syntax {

// Asks for [p, p + bytes) to be backed by huge pages where the system offers them on request:
// filling a large list then takes a page fault per 2 MiB instead of per 4 KiB, and the faults
// and their undoing cost a large parse more than a fifth of its time. Only the whole pages
// inside are affected; nothing happens where the request is not understood, or for a range
// smaller than kHugePagesFrom, which gains little.
void advise_huge_pages(void* p, std::size_t bytes) noexcept;
inline constexpr std::size_t kHugePagesFrom = std::size_t{4} << 20;

// Allocates like std::allocator, asking for huge pages for a large list.
template <class T>
struct LargeAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = LargeAllocator<U>;
  };
  LargeAllocator() = default;
  template <class U>
  LargeAllocator(const LargeAllocator<U>&) noexcept {}
  T* allocate(std::size_t n) {
    T* p = std::allocator<T>::allocate(n);
    advise_huge_pages(p, n * sizeof(T));
    return p;
  }
};

}  // namespace tarv_syntax
