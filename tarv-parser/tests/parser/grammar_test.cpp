// Grammar checks that no case file can state: deep nesting on small and
// normal stacks, random input across the parse modes, the whole corpus, and
// operands from another file.
#include <gtest/gtest.h>
#include <pthread.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "deep_test_support.hpp"
#include "tarv_parser/parser/grammar.hpp"

namespace {

using namespace deep_test;

TEST(DeepNesting, EveryRecursionEndsCleanly) {
  expect_depth_handled("expression", "{", "a", "}");
  expect_depth_handled("expression", "{a, ", "b", "}");
  expect_depth_handled("expression", "{2{", "a", "}}");
  expect_depth_handled("expression", "{>>{", "a", "}}");
  expect_depth_handled("constant_expression", "{", "1", "}");
  expect_depth_handled("expression", "a.m(", "x", ")");
  expect_depth_handled("subroutine_call", "a.m(", "x", ")");
  expect_depth_handled("expression", "f(", "a", ")");
  expect_depth_handled("expression", "$f(", "a", ", 1)");
  expect_depth_handled("constant_expression", "f(", "1", ")");
  expect_depth_handled("variable_lvalue", "{", "a", "}");
  expect_depth_handled("net_lvalue", "{n, ", "m", "}");
  // Each value holds the next instance after its operator: (* a = 1 + (* ... *) 2 *).
  expect_depth_handled("attribute_instance_vec", "(* a = 1 + ", "", " 2 *)");
}

struct ParenJob {
  ParenJob(std::string source, ParseOptions opts) : src(std::move(source)), options(opts) {}
  std::string src;
  ParseOptions options;
  ParseOutcome::Status status = ParseOutcome::Status::Internal;
  std::uint32_t end = 0;
  std::string message;
};

void* run_parens(void* p) {
  auto* job = static_cast<ParenJob*>(p);
  auto toks = lex(job->src);
  ParseOutcome o = parse_rule(toks, find_rule("expression_parser"), job->options);
  job->status = o.status;
  job->end = o.end;
  job->message = o.message;
  // The outcome's tree (as deep as the input) is freed here, on this thread.
  return nullptr;
}

void run_on_thread(ParenJob& job, std::size_t stack_bytes) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, stack_bytes);
  pthread_t t;
  ASSERT_EQ(pthread_create(&t, &attr, run_parens, &job), 0);
  pthread_join(t, nullptr);
  pthread_attr_destroy(&attr);
}

std::string nested_parens(int depth) { return std::string(depth, '(') + "a" + std::string(depth, ')'); }

std::string long_chain(int terms) {
  std::string s = "a";
  for (int i = 1; i < terms; ++i) s += " + a";
  return s;
}

constexpr std::size_t kParensNormalStack = test_stacks::kNormalStack;
constexpr std::size_t kParensSmallStack = test_stacks::kSmallStack;

TEST(ExpressionDepth, DeepParenthesesEndCleanly) {
  for (std::size_t stack : {kParensNormalStack, kParensSmallStack}) {
    for (bool memo : {true, false}) {
      ParenJob job{nested_parens(50'000), {memo, true}};
      run_on_thread(job, stack);
      ASSERT_EQ(job.status, ParseOutcome::Status::StackExhausted) << job.message;
      EXPECT_NE(job.message.find("maximum recursion depth exceeded while parsing"), std::string::npos)
          << job.message;
    }
  }
}

TEST(ExpressionDepth, ModestNestingParsesOnBothStacks) {
  for (std::size_t stack : {kParensNormalStack, kParensSmallStack}) {
    ParenJob job{nested_parens(40), {}};
    run_on_thread(job, stack);
    EXPECT_EQ(job.status, ParseOutcome::Status::Ok) << job.message;
    EXPECT_EQ(job.end, 81u);
  }
}

// Each nesting level re-parses its operand in several alternatives and meets the
// same failures again; the joined expectation list must not grow per level
// beyond the bound (plus the distinct expectations kept past it).
TEST(ExpressionDepth, FailuresOfDeepInputStayBounded) {
  ASSERT_TRUE(test_stacks::on_stack(kParensNormalStack, [] {
    for (int depth : {10, 40, 400}) {
      auto toks = lex(std::string(depth, '(') + "a +" + std::string(depth, ')'));
      ParseOutcome o = parse_rule(toks, find_rule("expression_parser"));
      ASSERT_EQ(o.status, ParseOutcome::Status::Error) << o.message;
      EXPECT_EQ(o.error.span.start, static_cast<std::uint32_t>(depth) + 3);
      EXPECT_LE(o.error.expected.size(), error::VerboseError::kMaxExpected + 256);
    }
  }));
}

TEST(ExpressionDepth, LongChainsAreIterative) {
  for (std::size_t stack : {kParensNormalStack, kParensSmallStack}) {
    ParenJob job{long_chain(200'000), {}};
    run_on_thread(job, stack);
    ASSERT_EQ(job.status, ParseOutcome::Status::Ok) << job.message;
    EXPECT_EQ(job.end, 399'999u);
  }
}

}  // namespace

namespace {

using namespace grammar_test;


// Random token soup: memoised and unmemoised parses, and the fast and exact
// passes, must give one answer, and nothing may fail internally.
TEST(RandomInput, AgreesAcrossModes) {
  const char* vocabulary[] = {"a", "b", "f", "m", "x", "(", ")", "{", "}", "[", "]", ",", ".", "*", "+", "-",
                              "=", "1", "8", ">>", "<<", "with", "randomize", "null", "this", "super", "$",
                              "$f", "$root", "std", "::", ":", "+:", "unique", "and", "\"s\"", ";", "++", "'"};
  const char* rules[] = {"expression", "constant_expression", "subroutine_call", "variable_lvalue", "net_lvalue",
                         "attribute_instance_vec", "streaming_concatenation", "module_path_expression"};
  std::mt19937 rng(20260101);
  std::uniform_int_distribution<std::size_t> word(0, std::size(vocabulary) - 1);
  std::uniform_int_distribution<int> length(1, 14);
  for (int i = 0; i < 1500; ++i) {
    std::string src;
    for (int n = length(rng); n > 0; --n) src += std::string(vocabulary[word(rng)]) + " ";
    if (i % test_stacks::kRoundStride != 0) continue;
    for (const char* rule : rules) {
      const std::string got = run(rule, src);
      EXPECT_EQ(got.find("disagree"), std::string::npos) << rule << " on " << src << ":\n" << got;
      EXPECT_EQ(got.find("memo changes"), std::string::npos) << rule << " on " << src << ":\n" << got;
      EXPECT_EQ(got.find("internal"), std::string::npos) << rule << " on " << src << ":\n" << got;
    }
  }
}


// Every rule keeps the framework's contracts (all parts added to their node,
// no incomplete outcome) whatever tokens it meets: start the expression rules
// at many positions of real sources and accept any outcome but an internal one.
TEST(ExpressionsOnTheCorpus, NoInternalFailures) {
  namespace fs = std::filesystem;
  const fs::path root(TARV_CORPUS_DIR);
  if (!fs::is_directory(root)) GTEST_SKIP() << "no corpus at " << root;
  const char* const rules[] = {"expression_parser", "constant_expression_parser", "module_path_expression_parser",
                               "param_expression_parser", "range_expression_parser", "ps_parameter_identifier_parser"};
  int runs = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.path().extension() != ".sv") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string src((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string file = entry.path().string();  // the spans borrow it
    const auto toks = lex(src, file);
    for (std::size_t at = 0; at < toks.size(); at += 2 * test_stacks::kRoundStride) {
      // A window is enough: expressions in these sources are short.
      const std::span<const SpannedToken> window(toks.data() + at, std::min<std::size_t>(toks.size() - at, 64));
      for (const char* rule : rules) {
        ParseOutcome o = parse_rule(window, find_rule(rule));
        ASSERT_NE(o.status, ParseOutcome::Status::Internal)
            << rule << " at token " << at << " of " << entry.path() << ": " << o.message;
        ++runs;
      }
    }
  }
  EXPECT_GT(runs, 0);
}


// An operand whose tokens come from another file (an include) keeps its own
// span, and does not widen the node of the file its first part came from.
TEST(Expressions, PartsFromAnotherFileDoNotWiden) {
  auto toks = lex("a + ");
  for (auto& t : lex("b * c", "inc.sv")) toks.push_back(t);
  ParseOutcome o = parse_rule(toks, find_rule("expression_parser"));
  ASSERT_EQ(o.status, ParseOutcome::Status::Ok);
  EXPECT_EQ(dump(o.root(), {NodeKind::Primary}),
            "Expression.Binary 0..3\n  Expression.Primary 0..1\n    Primary.HierarchicalIdentifier 0..1\n"
            "  BinaryOperator.Plus 2..3\n  Expression.Binary inc.sv:0..5\n    Expression.Primary inc.sv:0..1\n"
            "      Primary.HierarchicalIdentifier inc.sv:0..1\n    BinaryOperator.Star inc.sv:2..3\n"
            "    Expression.Primary inc.sv:4..5\n      Primary.HierarchicalIdentifier inc.sv:4..5\n");
}

// The optional bracketed range and the optional `matches` pattern: absent,
// they rewind and note what they expected.
TEST(OptionalParts, RewindAndNote) {
  using namespace tarv_parser::parser::grammar;
  using namespace tarv_parser::parser::rules;
  auto toks = lex("[3:0:1]");
  TokenStream s(toks, {});
  auto absent = opt_bracketed(range_expression_parser)(s);
  ASSERT_TRUE(absent.ok());
  EXPECT_EQ(absent.value().nodes, 0u);
  EXPECT_EQ(s.position(), 0u);
  ASSERT_TRUE(s.slot());
  EXPECT_EQ(render_error(*s.slot()), "error : 4..5 `]`");

  auto toks2 = lex("[3:0] x");
  TokenStream s2(toks2, {});
  auto present = opt_bracketed(constant_range_expression_parser)(s2);
  ASSERT_TRUE(present.ok());
  EXPECT_EQ(present.value().nodes, 1u);
  EXPECT_EQ(s2.position(), 5u);

  // An operand of a `&&&` chain with no `matches` after it leaves `matches` noted.
  auto toks3 = lex("? c");
  TokenStream s3(toks3, {});
  auto none = opt(K::Matches, arg(pattern_bp_parser, 9))(s3);
  ASSERT_TRUE(none.ok());
  EXPECT_EQ(none.value().nodes, 0u);
  ASSERT_TRUE(s3.slot());
  EXPECT_EQ(render_error(*s3.slot()), "error ? 0..1 `matches`");
}

// A look-ahead at one token consumes nothing, and expects that token.
TEST(LookAhead, ConsumesNothing) {
  using namespace tarv_parser::parser::grammar;
  using namespace tarv_parser::parser::rules;
  auto toks = lex(". x");
  TokenStream s(toks, {});
  ASSERT_TRUE(look(K::Period)(s).ok());
  EXPECT_EQ(s.position(), 0u);
  s.set_position(1);
  auto miss = look(K::Period)(s);
  ASSERT_FALSE(miss.ok());
  EXPECT_EQ(render_error(miss.failure().error()), "error identifier 'x' 2..3 `.`");
  EXPECT_EQ(s.position(), 1u);
}

}  // namespace
