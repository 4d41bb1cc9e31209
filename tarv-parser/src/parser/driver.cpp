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

ParseOutcome stack_exhausted(const StackExhausted& e) {
  ParseOutcome out;
  out.status = ParseOutcome::Status::StackExhausted;
  out.message = e.what();
  return out;
}

// Runs one pass, turning what ends it abnormally into its outcome.
template <class F>
ParseOutcome guarded(F&& pass) {
  try {
    return pass();
  } catch (const StackExhausted& e) {
    return stack_exhausted(e);
  } catch (const std::logic_error& e) {
    return internal(e.what());  // a rule broke the framework's contract
  }
}

}  // namespace

// A parse in its passes, each of which a caller may run on a stack of its choice.
class Passes {
 public:
  Passes(const TokenList& tokens, RuleFn rule, ParseOptions options) : tokens_(tokens), rule_(rule), options_(options) {}

  // The whole parse in one pass with error detail.
  ParseOutcome exact_only() {
    return guarded([&] {
      TokenStream s(tokens_, {true, options_.memo, options_.check_moves});
      return run_rule(s, rule_, options_.compact, error_at_);
    });
  }

  // The fast pass, from the start. Errors never steer the parse, so it takes the path of a
  // pass with error detail and builds the same tree; only a failure needs a second pass.
  ParseOutcome fast() {
    return guarded([&] {
      stream_ = std::make_unique<TokenStream>(tokens_, TokenStream::Options{false, options_.memo, options_.check_moves});
      return run_rule(*stream_, rule_, options_.compact, error_at_);
    });
  }

  // After a failed fast pass: the pass that explains the error, which must fail too. It may run
  // again (on a deeper stack) after running out.
  ParseOutcome explain() {
    ParseOutcome out = guarded([&]() -> ParseOutcome {
      if (options_.memo && TokenStream::spans_never_go_back(tokens_)) {
        // On the same stream: the fast pass's outcomes are replayed where they hold no error
        // that counts. Positions are compared as token indexes, which is their order only
        // where spans never go back.
        stream_->restart_with_errors(fast_error_at_);
        return run_rule(*stream_, rule_, options_.compact, error_at_);
      }
      TokenStream fresh(tokens_, {true, options_.memo, options_.check_moves});
      return run_rule(fresh, rule_, options_.compact, error_at_);
    });
    if (out.status == ParseOutcome::Status::Ok)
      return internal("the parser took different paths with and without error detail");
    return out;
  }

  // The whole policy: a fast pass, and the pass that explains its error only when it failed.
  // `run(step)` runs each step where the caller chooses; a step says whether it ran out of
  // stack, and may then be run again.
  template <class Run>
  ParseOutcome run(Run&& run) {
    ParseOutcome out;
    const auto exhausted = [&out] { return out.status == ParseOutcome::Status::StackExhausted; };
    if (!options_.two_pass) {
      run([&] { out = exact_only(); return exhausted(); });
      return out;
    }
    run([&] { out = fast(); return exhausted(); });
    if (out.status != ParseOutcome::Status::Error) return out;
    fast_error_at_ = error_at_;  // explain() may run more than once
    run([&] { out = explain(); return exhausted(); });
    return out;
  }

 private:
  const TokenList& tokens_;
  RuleFn rule_;
  ParseOptions options_;
  std::unique_ptr<TokenStream> stream_;
  std::uint32_t error_at_ = 0;
  std::uint32_t fast_error_at_ = 0;
};

ParseOutcome parse_rule(std::span<const SpannedToken> tokens, RuleFn rule, ParseOptions options) {
  auto list = std::make_shared<const TokenList>(tokens);
  ParseOutcome out = parse_rule(*list, rule, options);
  out.tokens = std::move(list);
  return out;
}

ParseOutcome parse_rule(const TokenList& tokens, RuleFn rule, ParseOptions options) {
  Passes passes(tokens, rule, options);
  return passes.run([](auto&& step) { (void)step(); });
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

// Where the steps of one call run: on the calling stack while the input is small, the
// thread has room and no step has run out there; once one has, that step and every later one
// run on the parse's own stack.
class Stacks {
 public:
  Stacks(bool small, std::size_t stack_bytes) : bytes_(stack_bytes) {
    if (small) budget_ = caller_stack_budget();
  }
  // Runs `step` (which says whether it ran out of stack, and may then run again).
  template <class Step>
  void run(Step&& step) {
    if (budget_ != 0) {
      ScopedStackLimit limit(budget_);
      if (!step()) return;
      budget_ = 0;
    }
    run_on_private_stack(bytes_, [&] { (void)step(); });
  }

 private:
  std::size_t bytes_;
  std::uintptr_t budget_ = 0;  // the calling stack's limit; 0: the parse's own stack
};

// Hands the preprocessor's output to the packer piece by piece.
class Sink final : public pp::TokenSink {
 public:
  explicit Sink(parser::TokenList& list) : packer_(list) {}
  void take(std::span<const SpannedToken> tokens) override { packer_.add(tokens); }

 private:
  parser::TokenList::Packer packer_;
};

// The passes of a parse, each on the stack `stacks` gives: a fast pass, and when that fails the
// pass that explains the error, on the same tokens.
ParseOutcome parse_on(Stacks& stacks, const parser::TokenList& tokens, parser::RuleFn rule,
                      const ParseOptions& options) {
  parser::Passes passes(tokens, rule, options);
  return passes.run([&](auto&& step) { stacks.run(step); });
}

parser::RuleFn rule_or_top(parser::RuleFn rule) { return rule ? rule : &parser::rules::source_text_parser; }

}  // namespace

ParseOutcome parse_tokens(std::span<const SpannedToken> tokens, const Options& options, parser::RuleFn rule) {
  return parse_tokens(std::make_shared<const parser::TokenList>(tokens), options, rule);
}

ParseOutcome parse_tokens(std::shared_ptr<const parser::TokenList> tokens, const Options& options,
                          parser::RuleFn rule) {
  Stacks stacks(tokens->size() <= kCallerStackTokens, options.stack_bytes);
  ParseOutcome out = parse_on(stacks, *tokens, rule_or_top(rule), options.parse);
  out.tokens = std::move(tokens);
  return out;
}

TextParse parse_text(std::string_view src, std::string_view file_name, const MakeState& make_state,
                     const Options& options) {
  TextParse out;
  Stacks stacks(src.size() <= kCallerStackSourceBytes, options.stack_bytes);
  // Preprocessing again from the start on the parse's stack when the calling one ran out.
  stacks.run([&] {
    out = TextParse();
    out.cache = std::make_unique<pp::PreprocessorCache>();
    out.state = make_state(*out.cache);
    pp::TextTokenSource source(src, file_name);
    // Packed as the preprocessor goes: its own list, three and a half times the size, is
    // never held whole.
    auto tokens = std::make_shared<parser::TokenList>();
    // As many as dense code has (unused room costs nothing); most code has fewer than one token
    // for every ten bytes.
    tokens->reserve(src.size() / 5 * 2 + 16, src.size() / 10);
    Sink sink(*tokens);
    if (pp::preprocess_into(source, *out.state, *out.cache, sink)) out.tokens = std::move(tokens);
    return out.state->stack_ran_out;
  });
  if (out.tokens) {
    out.outcome = parse_on(stacks, *out.tokens, &parser::rules::source_text_parser, options.parse);
    out.outcome.tokens = out.tokens;
  }
  return out;
}

}  // namespace tarv_parser::driver
