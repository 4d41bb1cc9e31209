// Large lists on huge pages.
#include "tarv_syntax/pages.hpp"

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdint>

namespace tarv_syntax {

namespace {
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
}  // namespace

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
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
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
