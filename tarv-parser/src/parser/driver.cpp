// How a text is parsed, in one place.
//
// Where: a short text first runs on the calling thread's own stack, within kCallerStackBytes of
// where the call stands, when the thread has that much left: switching to the parse's own stack
// costs system calls (the C library saves and restores the signal mask each way), more than
// parsing a small file. If that stack runs out (in the preprocessor or the parser), the whole
// attempt is made again from the start on the parse's own stack, which alone decides how deep
// input may nest: so no result depends on the calling thread. Everything runs on the calling
// thread.
//
// How often: a fast pass that builds no errors; only when it fails, a second pass with error
// detail, which must fail too (errors never steer the parse, so both take the same path). The
// fast pass still tracks how far its failures stand, and the final error of the second pass
// stands at least as far (every failure of the fast pass is one of the second's, or stands
// before one: the second pass refuses less at once). Errors before that position could only be
// dropped by the merges, so the second pass builds none of them.
#include "tarv_parser/parser/driver.hpp"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "tarv_parser/parser/rules.hpp"
#include "tarv_parser/parser/stack_guard.hpp"
#include "tarv_parser/stack_limit.hpp"

namespace tarv_parser::parser {

namespace {

ParseOutcome internal(std::string_view message) {
  ParseOutcome out;
  out.status = ParseOutcome::Status::Internal;
  out.message = message;
  return out;
}

// The rule's outcome over the stream as it stands: its tree as the parse left it, or its error.
// `error_at` receives how far a failure stands (ParseFailure::at merged with what was noted).
ParseOutcome run_rule(TokenStream& s, RuleFn rule, bool compact, std::uint32_t& error_at) {
  Result<Piece> r = rule(s);
  ParseOutcome out;
  out.end = s.position();
  if (r.ok()) {
    out.status = ParseOutcome::Status::Ok;
    const std::uint32_t n = r.value().nodes;
    auto& pending = s.pending();
    out.roots.assign(pending.end() - n, pending.end());
    out.tree = s.take_tree();
    // The tree keeps only what the roots reach: nothing of remembered outcomes that went unused.
    if (compact) out.tree.compact(out.roots);
    return out;
  }
  ParseFailure f = std::move(r).take_failure();
  error_at = f.at;
  switch (f.kind) {
    case ParseFailure::Kind::Incomplete:
      return internal(kIncompleteMessage);
    case ParseFailure::Kind::Cut:
      if (f.detail) out.error = std::move(*f.detail);  // alone: whatever was noted is dropped
      break;
    case ParseFailure::Kind::Backtrack:
      error_at = std::max(error_at, s.noted_at());
      if (f.detail) out.error = std::move(*f.detail);
      if (auto& slot = s.slot()) {
        if (f.detail) out.error.or_in_place(std::move(*slot));
        else out.error = std::move(*slot);
      }
      break;
  }
  out.status = ParseOutcome::Status::Error;
  return out;
}

}  // namespace

ParseOutcome parse_rule(std::span<const SpannedToken> tokens, RuleFn rule, ParseOptions options) {
  try {
    std::uint32_t error_at = 0;
    if (!options.two_pass) {
      TokenStream s(tokens, {true, options.memo, options.check_moves});
      return run_rule(s, rule, options.compact, error_at);
    }
    // Errors never steer the parse, so the fast pass takes the same path and builds the same
    // tree; only a failure needs the second pass.
    TokenStream s(tokens, {false, options.memo, options.check_moves});
    ParseOutcome fast = run_rule(s, rule, options.compact, error_at);
    if (fast.status != ParseOutcome::Status::Error) return fast;
    ParseOutcome exact;
    if (options.memo && TokenStream::spans_never_go_back(tokens)) {
      // On the same stream: the fast pass's outcomes are replayed where they hold no error
      // that counts. Positions are compared as token indexes, which is their order only where
      // spans never go back.
      s.restart_with_errors(error_at);
      exact = run_rule(s, rule, options.compact, error_at);
    } else {
      TokenStream fresh(tokens, {true, options.memo, options.check_moves});
      exact = run_rule(fresh, rule, options.compact, error_at);
    }
    if (exact.status == ParseOutcome::Status::Ok)
      return internal("the parser took different paths with and without error detail");
    return exact;
  } catch (const StackExhausted& e) {
    ParseOutcome out;
    out.status = ParseOutcome::Status::StackExhausted;
    out.message = e.what();
    return out;
  } catch (const std::logic_error& e) {
    return internal(e.what());  // a rule broke the framework's contract
  }
}

ParseOutcome parse(std::span<const SpannedToken> tokens, ParseOptions options) {
  return parse_rule(tokens, &rules::source_text_parser, options);
}

}  // namespace tarv_parser::parser

namespace tarv_parser::driver {

namespace {

// What may run on the calling thread's stack: a text of at most this many tokens (or bytes of
// source, before preprocessing), within this much of the stack below the call. The bound keeps
// a deep file from leaving much of the calling thread's stack committed.
constexpr std::size_t kCallerStackTokens = 16384;
constexpr std::size_t kCallerStackSourceBytes = 4 * kCallerStackTokens;
constexpr std::uintptr_t kCallerStackBytes = std::uintptr_t{1} << 20;

// The limit for an attempt on the calling stack, or 0 when the thread has too little left.
[[gnu::noinline]] std::uintptr_t caller_stack_budget() {
  const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  const std::uintptr_t limit = current_thread_stack_limit();
  return here > limit && here - limit >= kCallerStackBytes ? here - kCallerStackBytes : 0;
}

// Runs `attempt` (which says whether it ran out of stack) on the calling stack when `small`
// and there is room, and on the parse's stack when it is not small, there is no room, or the
// calling stack ran out.
template <class Attempt>
void run(bool small, std::size_t stack_bytes, Attempt&& attempt) {
  if (small)
    if (const std::uintptr_t budget = caller_stack_budget()) {
      ScopedStackLimit limit(budget);
      if (!attempt()) return;
    }
  run_on_private_stack(stack_bytes, [&] { (void)attempt(); });
}

parser::RuleFn rule_or_top(parser::RuleFn rule) { return rule ? rule : &parser::rules::source_text_parser; }

}  // namespace

ParseOutcome parse_tokens(std::span<const SpannedToken> tokens, const Options& options, parser::RuleFn rule) {
  ParseOutcome out;
  run(tokens.size() <= kCallerStackTokens, options.stack_bytes, [&] {
    out = parser::parse_rule(tokens, rule_or_top(rule), options.parse);
    return out.status == ParseOutcome::Status::StackExhausted;
  });
  return out;
}

TextParse parse_text(std::string_view src, std::string_view file_name, const MakeState& make_state,
                     const Options& options) {
  TextParse out;
  run(src.size() <= kCallerStackSourceBytes, options.stack_bytes, [&] {
    out = TextParse();
    out.cache = std::make_unique<pp::PreprocessorCache>();
    out.state = make_state(*out.cache);
    pp::TextTokenSource source(src, file_name);
    out.tokens = pp::preprocess(source, *out.state, *out.cache);
    if (!out.tokens) return out.state->stack_ran_out;
    out.outcome = parser::parse(*out.tokens, options.parse);
    return out.outcome.status == ParseOutcome::Status::StackExhausted || out.state->stack_ran_out;
  });
  return out;
}

}  // namespace tarv_parser::driver
