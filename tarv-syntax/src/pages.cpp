// Large lists on huge pages.
#include "tarv_syntax/pages.hpp"

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>
#include <new>

// The sanitizers watch heap blocks only: their builds take blocks from the heap.
#if defined(__SANITIZE_ADDRESS__)
#define TARV_HEAP_BLOCKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define TARV_HEAP_BLOCKS 1
#endif
#endif
#if !defined(__linux__)
#define TARV_HEAP_BLOCKS 1
#endif

namespace tarv_syntax {

namespace {
constexpr std::size_t kHugePage = std::size_t{2} << 20;

#if defined(__linux__)
// Gives `advice` for the whole pages inside [from, to), where they come to more than `least`
// bytes.
void advise_pages(std::uintptr_t from, std::uintptr_t to, int advice, std::uintptr_t least = 0) noexcept {
  static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const std::uintptr_t b = (from + page - 1) / page * page;
  const std::uintptr_t e = to / page * page;
  if (e > b + least) ::madvise(reinterpret_cast<void*>(b), e - b, advice);
}
#endif

#if !defined(TARV_HEAP_BLOCKS)
// Blocks of a huge page or more are whole huge pages, mapped on a huge page's boundary, so that
// all of one can be backed by them; smaller ones whole 64 KiB.
std::size_t block_size(std::size_t bytes) noexcept {
  const std::size_t unit = bytes >= kHugePage ? kHugePage : std::size_t{64} << 10;
  return bytes > SIZE_MAX - unit ? 0 : (bytes + unit - 1) / unit * unit;
}

void* map_block(std::size_t size) {
  const std::size_t align = size >= kHugePage ? kHugePage : 0;
  if (size == 0 || size > SIZE_MAX - align) throw std::bad_alloc();
  void* m = ::mmap(nullptr, size + align, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (m == MAP_FAILED) throw std::bad_alloc();
  const auto b = reinterpret_cast<std::uintptr_t>(m);
  if (align == 0) return m;
  const std::uintptr_t a = (b + align - 1) / align * align;
  if (a > b) ::munmap(m, a - b);
  if (b + align > a) ::munmap(reinterpret_cast<void*>(a + size), b + align - a);
  return reinterpret_cast<void*>(a);
}

// The blocks kept for reuse, oldest first.
struct Kept {
  std::mutex lock;
  struct Block {
    void* p;
    std::size_t bytes;
  };
  std::array<Block, 32> blocks{};
  std::size_t count = 0;
  std::size_t bytes = 0;

  // Takes out the smallest kept block of at least `size` bytes; null where none is.
  Block take(std::size_t size) {
    std::lock_guard<std::mutex> g(lock);
    std::size_t best = count;
    for (std::size_t i = 0; i < count; ++i)
      if (blocks[i].bytes >= size && (best == count || blocks[i].bytes < blocks[best].bytes)) best = i;
    if (best == count) return {nullptr, 0};
    const Block b = blocks[best];
    std::copy(blocks.begin() + best + 1, blocks.begin() + count, blocks.begin() + best);
    --count;
    bytes -= b.bytes;
    return b;
  }
  // Keeps `b`, giving the oldest blocks back until the bound holds; returns how many it gave
  // back into `out`.
  std::size_t keep(Block b, std::array<Block, 33>& out) {
    std::lock_guard<std::mutex> g(lock);
    std::size_t n = 0;
    while (count > 0 && (count == blocks.size() || bytes + b.bytes > kReusedAtMost)) {
      out[n++] = blocks[0];
      bytes -= blocks[0].bytes;
      std::copy(blocks.begin() + 1, blocks.begin() + count, blocks.begin());
      --count;
    }
    blocks[count++] = b;
    bytes += b.bytes;
    return n;
  }
  std::size_t kept_bytes() {
    std::lock_guard<std::mutex> g(lock);
    return bytes;
  }
};
Kept& kept() {
  // Never destroyed: a list may still be freed while the process's static objects go.
  static Kept* const k = new Kept;
  return *k;
}
#endif

}  // namespace

void* allocate_block(std::size_t bytes) {
#if defined(TARV_HEAP_BLOCKS)
  return ::operator new(bytes);
#else
  const std::size_t size = block_size(bytes);
  if (size == 0) throw std::bad_alloc();
  const Kept::Block b = kept().take(size);
  if (!b.p) return map_block(size);
  // A larger block gives its tail back: its size is then what the list's own size tells.
  if (b.bytes > size) ::munmap(static_cast<char*>(b.p) + size, b.bytes - size);
  return b.p;
#endif
}

void free_block(void* p, std::size_t bytes) noexcept {
#if defined(TARV_HEAP_BLOCKS)
  ::operator delete(p);
#else
  const std::size_t size = block_size(bytes);
  if (size > kReusedAtMost) {
    ::munmap(p, size);
    return;
  }
#if defined(MADV_FREE)
  // The system may take the pages back under memory pressure; written again, they stay.
  ::madvise(p, size, MADV_FREE);
#endif
  std::array<Kept::Block, 33> gone;
  const std::size_t n = kept().keep({p, size}, gone);
  for (std::size_t i = 0; i < n; ++i) ::munmap(gone[i].p, gone[i].bytes);
#endif
}

std::size_t kept_block_bytes() noexcept {
#if defined(TARV_HEAP_BLOCKS)
  return 0;
#else
  return kept().kept_bytes();
#endif
}

void advise_huge_pages(void* p, std::size_t bytes) noexcept {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (bytes < kHugePagesFrom) return;
  const auto base = reinterpret_cast<std::uintptr_t>(p);
  advise_pages(base, base + bytes, MADV_HUGEPAGE);
#else
  (void)p;
  (void)bytes;
#endif
}

void expect_to_fill(const void* p, std::size_t bytes, std::size_t filled) noexcept {
#if defined(__linux__) && defined(MADV_NOHUGEPAGE)
  if (bytes < kHugePagesFrom || filled >= bytes) return;  // not advised, or all of it expected
  const auto base = reinterpret_cast<std::uintptr_t>(p);
  advise_pages(std::max(base, (base + filled) / kHugePage * kHugePage), base + bytes, MADV_NOHUGEPAGE);
#else
  (void)p;
  (void)bytes;
  (void)filled;
#endif
}

void give_back_pages(const void* from, const void* to) noexcept {
#if defined(__linux__)
  advise_pages(reinterpret_cast<std::uintptr_t>(from), reinterpret_cast<std::uintptr_t>(to), MADV_DONTNEED,
               std::uintptr_t{1} << 20);
#else
  (void)from;
  (void)to;
#endif
}

}  // namespace tarv_syntax
