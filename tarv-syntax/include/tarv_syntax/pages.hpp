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

// For room asked huge pages for (advise_huge_pages) of which only the first `filled` bytes are
// expected to be written: huge pages stay only where they lie wholly inside that part. A huge
// page is committed whole at its first write, so room beyond what a list fills would otherwise
// cost up to a whole one; past the expected part, pages are committed one at a time.
void expect_to_fill(const void* p, std::size_t bytes, std::size_t filled) noexcept;
template <class V>
void expect_to_fill(const V& v, std::size_t count) noexcept {
  expect_to_fill(v.data(), v.capacity() * sizeof(*v.data()), count * sizeof(*v.data()));
}

// Gives back to the system the whole pages inside [from, to), which hold nothing anyone reads
// (a list's room past its contents), where they come to at least a mebibyte: a huge page that
// a list's last entries only began commits its whole 2 MiB otherwise.
void give_back_pages(const void* from, const void* to) noexcept;
template <class V>
void give_back_room(const V& v) noexcept {
  give_back_pages(v.data() + v.size(), v.data() + v.capacity());
}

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
