// Finding how far down the calling thread's stack recursive code may go.
#include "tarv_parser/stack_limit.hpp"

#include <pthread.h>

#include <algorithm>

namespace tarv_parser {

namespace {

constexpr std::uintptr_t kKiB = 1024;

std::uintptr_t compute_limit() noexcept {
  const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    void* addr = nullptr;
    std::size_t size = 0;
    const int rc = pthread_attr_getstack(&attr, &addr, &size);
    pthread_attr_destroy(&attr);
    if (rc == 0 && addr && size) {
      const auto low = reinterpret_cast<std::uintptr_t>(addr);
      const std::uintptr_t reserve = stack_reserve(size);
      if (here > low + reserve) return low + reserve;
      return here;  // already inside the reserve: refuse any further nesting
    }
  }
  // Bounds unknown: allow a modest depth below the current frame.
  return here > 512 * kKiB ? here - 512 * kKiB : 0;
}

}  // namespace

std::uintptr_t stack_reserve(std::size_t size) noexcept {
  // Room for whatever runs between two checks, the unwinder, and the caller's own work
  // afterwards (a quarter of small stacks).
  return std::clamp<std::uintptr_t>(size / 4, 32 * kKiB, 256 * kKiB);
}

namespace {

thread_local std::uintptr_t t_override = 0;  // set while running on a private stack

}  // namespace

std::uintptr_t current_thread_stack_limit() noexcept {
  if (t_override != 0) return t_override;
  thread_local const std::uintptr_t limit = compute_limit();
  return limit;
}

ScopedStackLimit::ScopedStackLimit(std::uintptr_t limit) noexcept : saved_(t_override) {
  t_override = limit;
}

ScopedStackLimit::~ScopedStackLimit() { t_override = saved_; }

}  // namespace tarv_parser
