// The guard that recursive rules hold: deep nesting ends the parse with a clean
// "stack exhausted" failure instead of overflowing the calling thread's stack.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string_view>

#include "tarv_parser/stack_limit.hpp"

namespace tarv_parser::parser {

class TokenStream;

// Thrown when the calling thread's stack runs low; the message names the
// construct and where it was being parsed. The parse entry turns it into its
// own outcome, and the Python layer raises RecursionError with the message.
class StackExhausted : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using tarv_parser::current_thread_stack_limit;

[[noreturn]] void throw_stack_exhausted(const TokenStream& s, std::string_view what);

// Checks the remaining stack, not a depth count: Python threads may have much
// smaller stacks than the main thread.
class StackGuard {
 public:
  StackGuard(const TokenStream& s, std::string_view what, std::uintptr_t limit) {
    if (stack_below(limit)) [[unlikely]]
      throw_stack_exhausted(s, what);
  }
  StackGuard(const StackGuard&) = delete;
  StackGuard& operator=(const StackGuard&) = delete;
};

}  // namespace tarv_parser::parser

// TARV_STACK_GUARD(stream, "what"): opens a guard for the rest of the scope.
#define TARV_STACK_GUARD(s, what) \
  ::tarv_parser::parser::StackGuard tarv_stack_guard_((s), (what), (s).stack_limit())
