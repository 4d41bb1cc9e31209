// Hostile input: self-expanding macros and deep nesting end in a clean error, never a crash.
#include <pthread.h>

#include <functional>

#include "pp_test_util.hpp"

namespace pp_test {
namespace {

std::string repeat(const std::string& s, int n) {
  std::string out;
  out.reserve(s.size() * n);
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// This is how `verbose_str` prints an error whose one expectation is this label, so it can be
// appended to the token and range in each row.
const std::string kMacroDepth =
    " [" + std::string(pp::error::kMacroDepthLabel) + "]";
const std::string kNesting = " [" + std::string(pp::error::kNestingDepthLabel) + "]";

// The error is placed at the outermost use in the main text, not at the use in the macro body
// where the limit was met: in the first row the body's `A is 10..12 and the reported one 13..15.
// That row has another `A on its last line, and a single expected error shows that the run stops
// instead of recovering and trying it.
TEST(Limits, SelfExpandingMacrosStop) {
  struct Case {
    const char* src;
    const char* error;
  };
  const Case cases[] = {
      {"`define A `A\n`A\n`A", "VerboseError `A@13..15"},
      {"`define A `B\n`define B `A\n`A x", "VerboseError `A@26..28"},
      {"`define A x `A\n`A", "VerboseError `A@15..17"},
      {"`define A `A `A\n`A", "VerboseError `A@16..18"},
      {"`define F(x) `F(x)\n`F(1)", "VerboseError `F@19..21"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.src);
    PpRun r(c.src);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.errors(), c.error + kMacroDepth);
    EXPECT_TRUE(r.state->errors.back().is_depth_limit());
  }
}

// In the second source each macro doubles the one before, from 2 tokens for A to 64 for F and 128
// for G, so the last line asks for 64 + 3 * 128 = 448 tokens while nesting only a few levels. Size
// has to stop it, not depth.
TEST(Limits, ExpansionBudgetStopsRunawayGrowth) {
  // Each round leaves an error and a few tokens, and nests one level deeper: the
  // links copied grow with the square of the depth, so the budget ends it first.
  const std::string sources[] = {
      "`define A `B x y z `A\n`A",
      "`define A x x\n`define B `A `A\n`define C `B `B\n`define D `C `C\n"
      "`define E `D `D\n`define F `E `E\n`define G `F `F\n`F `G `G `G",
  };
  for (const auto& src : sources) {
    SCOPED_TRACE(src);
    std::string text = src;
    pp::PreprocessorCache cache;
    pp::PreprocessorState state({}, {});
    // The budget must be lowered before the run starts; 300 lets these short sources exhaust it.
    state.expansion_budget = 300;
    pp::TextTokenSource source(text, "top.sv");
    EXPECT_FALSE(pp::preprocess(source, state, cache));
    ASSERT_FALSE(state.errors.empty());
    // The last error is the one to check, since the undefined `B of the first source records
    // errors before the budget runs out.
    EXPECT_TRUE(state.errors.back().is_depth_limit());
    EXPECT_NE(err_str(state.errors.back()).find(pp::error::kExpansionBudgetLabel),
              std::string::npos);
  }
}

// Runs `f` on a thread with a 1 MiB stack, smaller than any interpreter thread's default.
void on_small_stack(const std::function<void()>& f) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 1 << 20);
  pthread_t th;
  // The thread gets its own heap copy of the function and deletes it after the call.
  auto* fn = new std::function<void()>(f);
  auto body = [](void* p) -> void* {
    auto* g = static_cast<std::function<void()>*>(p);
    (*g)();
    delete g;
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&th, &attr, body, fn), 0);
  // Callers pass lambdas that capture locals by reference, so this must wait for the thread before
  // returning.
  pthread_join(th, nullptr);
  pthread_attr_destroy(&attr);
}

// Rows that must succeed nest just as deep in the text but need no depth to process: `ifdef blocks
// inside an untaken branch are skipped, and a chain of && is accepted where an equally long chain
// of -> is refused.
TEST(Limits, DeepNestingEndsCleanly) {
  const int n = 100000;
  struct Case {
    std::string src;
    std::string error_prefix;  // empty: must succeed
  };
  const std::vector<Case> cases = {
      {"`define A\n" + repeat("`ifdef A\n", n) + repeat("`endif\n", n), "VerboseError A@"},
      {repeat("`ifdef A\n", n) + "x" + repeat("`endif\n", n), ""},
      {repeat("`begin_keywords \"1800-2005\"\n", n), "VerboseError \"1800-2005\"@"},
      {"`define F(x) x\n" + repeat("`F(", n) + "a" + repeat(")", n), "VerboseError (@"},
      {"`ifdef " + repeat("(", n) + "A" + repeat(")", n) + " x `endif", "VerboseError (@"},
      {"`ifdef (" + repeat("!", n) + "A) x `endif", "VerboseError !@"},
      {"`ifdef (A" + repeat(" -> A", n) + ") x `endif", "VerboseError A@"},
      {"`ifdef (A" + repeat(" && A", n) + ") x `else y `endif", ""},
  };
  on_small_stack([&] {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.src.substr(0, 40));
      PpRun r(c.src);
      if (c.error_prefix.empty()) {
        EXPECT_TRUE(r.ok()) << r.errors().substr(0, 200);
      } else {
        ASSERT_FALSE(r.state->errors.empty());
        // `rfind` with position 0 tests for a prefix, which leaves the exact offset of the limit
        // open.
        EXPECT_EQ(err_str(r.state->errors[0]).rfind(c.error_prefix, 0), 0u)
            << err_str(r.state->errors[0]);
      }
    }
  });
}

struct ListSource final : pp::TokenSource {
  std::vector<SpannedToken> toks;
  std::size_t i = 0;
  bool next(SpannedToken& out) override {
    if (i == toks.size()) return false;
    out = toks[i++];
    return true;
  }
};

TEST(Limits, LongExpansionChainFromOutside) {
  // A use whose span arrives with a very long expansion chain is copied without recursion.
  std::vector<Span> chain(200000);
  for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
    chain[i] = Span{"x.sv", 0, 1, &chain[i + 1], nullptr};
  }
  std::string text = "`define M v\n";
  ListSource src;
  src.toks = tarv_parser::lexer::lex_all(text, "x.sv");
  src.toks.push_back({Token::with_text(TokenKind::TextMacro, "M"),
                      Span{"x.sv", 12, 14, &chain[0], nullptr}});
  on_small_stack([&] {
    pp::PreprocessorCache cache;
    pp::PreprocessorState state({}, {});
    auto out = pp::preprocess(src, state, cache);
    ASSERT_TRUE(out);
    ASSERT_EQ(out->size(), 1u);
    std::size_t links = 0;
    for (const Span* s = (*out)[0].span.expanded_from; s != nullptr; s = s->expanded_from) ++links;
    // The 200000 links that came in are kept, and one more is added for the place of `v` in the
    // body of M.
    EXPECT_EQ(links, chain.size() + 1);
  });
}

}  // namespace
}  // namespace pp_test
