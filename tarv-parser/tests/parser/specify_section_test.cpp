// Specify-section checks that no case file states well: failures whose
// expected list repeats another rule's whole list (compared with that rule's
// own failure, so that a change in the expression rules does not break them),
// and deep nesting reached through every place of a specify block that holds
// an expression.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "deep_test_support.hpp"

namespace {

using namespace deep_test;

std::vector<std::string> listed(const VerboseError& e) {
  std::vector<std::string> out;
  for (const auto& x : e.expected) {
    using K = error::Expectation::Kind;
    if (x.kind == K::Token) out.push_back("`" + x.token().display() + "`");
    else if (x.kind == K::Label) out.push_back("<" + std::string(x.label()) + ">");
    else out.push_back("<end of input>");
  }
  return out;
}

// The failure of `rule` on `src` alone (no notes merged), or an empty list
// and a test failure when it succeeds.
std::vector<std::string> failure_of(const char* rule, std::string_view src) {
  const auto toks = lex(src);
  TokenStream s(toks, {});
  auto r = find_rule(rule)(s);
  if (r.ok()) {
    ADD_FAILURE() << rule << " parsed " << src;
    return {};
  }
  return listed(r.failure().error());
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(SpecifyErrors, AMissingDelayRepeatsTheValueFailureOncePerListForm) {
  const auto value = failure_of("constant_mintypmax_expression_parser", ";");
  ASSERT_FALSE(value.empty());
  EXPECT_EQ(failure_of("path_delay_value_parser", ";"), value + value + value + value + value + std::vector<std::string>{"`(`"});
}

TEST(SpecifyErrors, AMissingConditionListsTheExpressionThenTheParenthesis) {
  const auto expression = failure_of("expression_parser", ",");
  ASSERT_FALSE(expression.empty());
  EXPECT_EQ(failure_of("timing_check_condition_parser", ","), expression + std::vector<std::string>{"`(`"});
}

TEST(SpecifyErrors, AFailedConditionIsNotedAndItsAmpersandsLeftUnread) {
  const auto toks = lex("posedge clk &&& ,");
  TokenStream s(toks, {});
  auto r = find_rule("timing_check_event_parser")(s);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(s.position(), 2u);
  ASSERT_TRUE(s.slot());
  EXPECT_EQ(s.slot()->span.start, 16u);
  // What the condition notes on its own, then its failure.
  const auto alone = lex(",");
  TokenStream c(alone, {});
  auto failed = find_rule("timing_check_condition_parser")(c);
  ASSERT_FALSE(failed.ok());
  std::vector<std::string> want = c.slot() ? listed(*c.slot()) : std::vector<std::string>{};
  EXPECT_EQ(listed(*s.slot()), want + listed(failed.failure().error()));
}

// A block whose one item nests `open`/`close` 50,000 deep around `inner` at
// one place ends cleanly on both stacks, with and without memo; 40 deep it
// parses whole.
void expect_block_depth_handled(const std::string& before, const std::string& open, const std::string& inner,
                                const std::string& close, const std::string& after) {
  const auto block = [&](int depth) { return "specify " + before + nest(depth, open, inner, close) + after + " endspecify"; };
  for (std::size_t stack : {kNormalStack, kSmallStack}) {
    for (bool memo : {true, false}) {
      DeepJob job = run_deep_on_thread("specify_block", block(50'000), stack, memo);
      EXPECT_EQ(job.status, ParseOutcome::Status::StackExhausted) << before << ": " << job.message;
      EXPECT_NE(job.message.find("maximum recursion depth exceeded while parsing"), std::string::npos)
          << job.message;
    }
  }
  const std::string modest = block(40);
  DeepJob job = run_deep_on_thread("specify_block", modest, kNormalStack);
  EXPECT_EQ(job.status, ParseOutcome::Status::Ok) << before << ": " << job.message;
  EXPECT_EQ(job.end, lex(modest).size()) << before;
}

TEST(SpecifyDepth, PathsEndCleanly) {
  expect_block_depth_handled("(a => b) = ", "(", "1", ")", ";");
  expect_block_depth_handled("(a => b) = (1, ", "(", "2", ")", ");");
  expect_block_depth_handled("(a[", "(", "1", ")", "] => b) = 1;");
  expect_block_depth_handled("if (", "(", "en", ")", ") (a => b) = 1;");
  expect_block_depth_handled("(posedge a => (q : ", "(", "d", ")", ")) = 1;");
}

TEST(SpecifyDepth, TimingChecksEndCleanly) {
  expect_block_depth_handled("$setup(d, posedge c &&& ", "(", "en", ")", ", 1);");
  expect_block_depth_handled("$setup(d, c, ", "(", "1", ")", ");");
  expect_block_depth_handled("$width(posedge c, 1, ", "(", "1", ")", ");");
  expect_block_depth_handled("$nochange(r, d, ", "(", "1", ")", ", 0);");
  expect_block_depth_handled("$timeskew(r, d, 1, , , ", "(", "1", ")", ");");
  expect_block_depth_handled("$setuphold(r, d, 1, 2, , ", "(", "en", ")", ");");
  expect_block_depth_handled("$setuphold(r, d, 1, 2, , , , dr[", "(", "1", ")", "]);");
}

}  // namespace
