// How far down the calling thread's stack recursive code may go before it must stop cleanly.
#pragma once
#include <cstddef>
#include <cstdint>

namespace tarv_parser {

// The lowest stack address that recursive code may reach on the calling thread:
// the thread's stack bottom plus a reserve for the unwinder and the caller. Found
// once per thread (the bounds query is slow for the main thread). Checking the
// remaining stack rather than a depth count matters because Python threads may
// have much smaller stacks than the main thread.
std::uintptr_t current_thread_stack_limit() noexcept;

// How much of a stack of `size` bytes stays below the limit of recursive code.
std::uintptr_t stack_reserve(std::size_t size) noexcept;

// While one lives, current_thread_stack_limit() gives `limit` on this thread: code run on a
// stack of its own (run_on_private_stack) checks against that stack, not the thread's.
class ScopedStackLimit {
 public:
  explicit ScopedStackLimit(std::uintptr_t limit) noexcept;
  ~ScopedStackLimit();
  ScopedStackLimit(const ScopedStackLimit&) = delete;
  ScopedStackLimit& operator=(const ScopedStackLimit&) = delete;

 private:
  std::uintptr_t saved_;
};

// True when the caller's frame lies below `limit`. The address of a local
// stands for the stack pointer: unlike the frame address it needs no frame
// pointer, so the check stays cheap in the many small functions that make it.
[[gnu::always_inline]] inline bool stack_below(std::uintptr_t limit) noexcept {
  char probe;
  return reinterpret_cast<std::uintptr_t>(&probe) < limit;
}

}  // namespace tarv_parser
