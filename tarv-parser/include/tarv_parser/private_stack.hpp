// Running deeply recursive work on a stack of its own, on the calling thread: how deep input
// may nest then no longer depends on the stack that the caller's thread happens to have.
#pragma once
#include <cstddef>
#include <type_traits>

namespace tarv_parser {

// The stack a whole preprocess and parse runs on, as the Python module and the developer tool
// run them. AddressSanitizer clears the poison of the frames an exception unwinds only while
// less than 64 MiB of the stack is in use; past that it leaves them poisoned and reports false
// errors afterwards, so an instrumented build, whose frames are larger, nests less deep within
// the same 64 MiB.
inline constexpr std::size_t kParseStackBytes = std::size_t{64} << 20;

// Runs fn(arg) on a stack of `bytes`, on the calling thread. Each thread keeps its stack for
// its next call (pages are committed only as they are touched, and after a call that went
// deeper than the top 1 MiB the pages below it are given back); a call made while the thread's
// stack is in use gets one of its own.
// While fn runs, current_thread_stack_limit() is that stack's limit, so the stack guards of
// recursive code check against it. Below the stack lies a guard page. An exception from fn is
// thrown again here, on the caller's stack. When no stack can be reserved, fn runs on the
// caller's own stack, with that stack's limit.
void run_on_private_stack(std::size_t bytes, void (*fn)(void*), void* arg);

template <class F>
void run_on_private_stack(std::size_t bytes, F&& f) {
  using Fn = std::remove_reference_t<F>;
  run_on_private_stack(bytes, [](void* p) { (*static_cast<Fn*>(p))(); }, &f);
}

}  // namespace tarv_parser
