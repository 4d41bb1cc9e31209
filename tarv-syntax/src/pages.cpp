// Large lists on huge pages.
#include "tarv_syntax/pages.hpp"

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdint>

namespace tarv_syntax {

void advise_huge_pages(void* p, std::size_t bytes) noexcept {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (bytes < kHugePagesFrom) return;
  static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const std::uintptr_t b = (reinterpret_cast<std::uintptr_t>(p) + page - 1) / page * page;
  const std::uintptr_t e = (reinterpret_cast<std::uintptr_t>(p) + bytes) / page * page;
  if (e > b) ::madvise(reinterpret_cast<void*>(b), e - b, MADV_HUGEPAGE);
#else
  (void)p;
  (void)bytes;
#endif
}

void expect_to_fill(const void* p, std::size_t bytes, std::size_t filled) noexcept {
#if defined(__linux__) && defined(MADV_NOHUGEPAGE)
  if (bytes < kHugePagesFrom || filled >= bytes) return;  // not advised, or all of it expected
  static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  const auto base = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t first = (base + page - 1) / page * page;
  const std::uintptr_t from = std::max(first, (base + filled) / kHugePage * kHugePage);
  const std::uintptr_t to = (base + bytes) / page * page;
  if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_NOHUGEPAGE);
#else
  (void)p;
  (void)bytes;
  (void)filled;
#endif
}

void give_back_pages(const void* from, const void* to) noexcept {
#if defined(__linux__)
  static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const std::uintptr_t b = (reinterpret_cast<std::uintptr_t>(from) + page - 1) / page * page;
  const std::uintptr_t e = reinterpret_cast<std::uintptr_t>(to) / page * page;
  if (e > b + (std::uintptr_t{1} << 20)) ::madvise(reinterpret_cast<void*>(b), e - b, MADV_DONTNEED);
#else
  (void)from;
  (void)to;
#endif
}

}  // namespace tarv_syntax
