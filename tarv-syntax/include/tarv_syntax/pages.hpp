// Large lists on huge pages.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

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

// Blocks for large lists, of at least kReusedFrom bytes: taken from the ones earlier lists gave
// back where one fits, else from the system. A parse's lists are large and short-lived, and
// memory fresh from the system costs a page fault and the zeroing of each page at first write
// (more than a fifth of a large parse's time); the next parse writes into pages the last one
// already has. At most kReusedAtMost bytes of blocks are kept (the oldest go back first; about
// what a parse of 16 MB uses, a quarter of that where addresses are 32 bits), and the system
// may take back their pages under memory pressure. Sanitizer builds allocate from the heap,
// where the sanitizers watch every block.
inline constexpr std::size_t kReusedFrom = std::size_t{256} << 10;
inline constexpr std::size_t kReusedAtMost = std::size_t{sizeof(void*) >= 8 ? 256 : 64} << 20;
void* allocate_block(std::size_t bytes);
void free_block(void* p, std::size_t bytes) noexcept;
// The bytes of blocks kept for reuse (for tests).
std::size_t kept_block_bytes() noexcept;

// Allocates like std::allocator, asking for huge pages for a large list and reusing the blocks
// of earlier large lists.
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
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
    const std::size_t bytes = n * sizeof(T);
    T* p = bytes >= kReusedFrom ? static_cast<T*>(allocate_block(bytes)) : std::allocator<T>::allocate(n);
    advise_huge_pages(p, bytes);
    return p;
  }
  void deallocate(T* p, std::size_t n) noexcept {
    if (n * sizeof(T) >= kReusedFrom) free_block(p, n * sizeof(T));
    else std::allocator<T>::deallocate(p, n);
  }
};

}  // namespace tarv_syntax
