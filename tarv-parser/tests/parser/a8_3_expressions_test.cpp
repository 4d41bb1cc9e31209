// The binding-power expression parsers: precedence and associativity, the
// conditional forms with `matches` and `&&&`, where an expression stops, the
// failures that end it, and the constant and module-path variants.
#include <gtest/gtest.h>

#include "grammar_test_support.hpp"
#include "tarv_parser/parser/expressions/expressions.hpp"

namespace {

using namespace grammar_test;
namespace ex = tarv_parser::parser::expressions::expressions;

// Operands are pruned below their primary: the tests look at the operators.
std::string expr(std::string_view rule, std::string_view src) {
  // The listed kinds still appear in the dump with their spans; only their children are left out.
  // A change inside a primary that keeps its extent therefore does not disturb these tests.
  return run(rule, src, {NodeKind::Primary, NodeKind::ConstantPrimary, NodeKind::ModulePathPrimary, NodeKind::Pattern});
}

// Grouping is read from the spans of the operands. In `a - b - c` the left operand covers 0..5, so
// equal operators group to the left, and `**` does the same. In `a -> b <-> c` it is the right
// operand that covers 5..12. `tagged Valid 5 + 1` takes just the primary `5` as its value, so `+`
// applies to the whole tagged expression.
TEST(Expressions, PrecedenceAndAssociativity) {
  const Case cases[] = {
      {"expression", "a + b * c",
       "Expression 0..9\n  Expression 0..1\n    Primary 0..1\n  BinaryOperator 2..3\n  Expression 4..9\n"
       "    Expression 4..5\n      Primary 4..5\n    BinaryOperator 6..7\n    Expression 8..9\n      Primary 8..9\n"
       "end 5\n"},
      {"expression", "a * b + c",
       "Expression 0..9\n  Expression 0..5\n    Expression 0..1\n      Primary 0..1\n    BinaryOperator 2..3\n"
       "    Expression 4..5\n      Primary 4..5\n  BinaryOperator 6..7\n  Expression 8..9\n    Primary 8..9\n"
       "end 5\n"},
      {"expression", "a - b - c",
       "Expression 0..9\n  Expression 0..5\n    Expression 0..1\n      Primary 0..1\n    BinaryOperator 2..3\n"
       "    Expression 4..5\n      Primary 4..5\n  BinaryOperator 6..7\n  Expression 8..9\n    Primary 8..9\n"
       "end 5\n"},
      {"expression", "a ** b ** c",
       "Expression 0..11\n  Expression 0..6\n    Expression 0..1\n      Primary 0..1\n    BinaryOperator 2..4\n"
       "    Expression 5..6\n      Primary 5..6\n  BinaryOperator 7..9\n  Expression 10..11\n    Primary 10..11\n"
       "end 5\n"},
      // `->` and `<->` associate to the right.
      {"expression", "a -> b <-> c",
       "Expression 0..12\n  Expression 0..1\n    Primary 0..1\n  BinaryOperator 2..4\n  Expression 5..12\n"
       "    Expression 5..6\n      Primary 5..6\n    BinaryOperator 7..10\n    Expression 11..12\n"
       "      Primary 11..12\nend 5\n"},
      // A unary operator applies to a primary only.
      {"expression", "-a + b",
       "Expression 0..6\n  Expression 0..2\n    UnaryOperator 0..1\n    Primary 1..2\n  BinaryOperator 3..4\n"
       "  Expression 5..6\n    Primary 5..6\nend 4\n"},
      {"expression", "a ;", "Expression 0..1\n  Primary 0..1\nend 1\n"},
      {"expression", "a ? b ? c : d : e",
       "Expression 0..17\n  ConditionalExpression 0..17\n    CondPredicate 0..1\n"
       "      ExpressionOrCondPattern 0..1\n        Expression 0..1\n          Primary 0..1\n"
       "    Expression 4..13\n      ConditionalExpression 4..13\n        CondPredicate 4..5\n"
       "          ExpressionOrCondPattern 4..5\n            Expression 4..5\n              Primary 4..5\n"
       "        Expression 8..9\n          Primary 8..9\n        Expression 12..13\n          Primary 12..13\n"
       "    Expression 16..17\n      Primary 16..17\nend 9\n"},
      {"expression", "a ? b : c ? d : e",
       "Expression 0..17\n  ConditionalExpression 0..17\n    CondPredicate 0..1\n"
       "      ExpressionOrCondPattern 0..1\n        Expression 0..1\n          Primary 0..1\n"
       "    Expression 4..5\n      Primary 4..5\n    Expression 8..17\n      ConditionalExpression 8..17\n"
       "        CondPredicate 8..9\n          ExpressionOrCondPattern 8..9\n            Expression 8..9\n"
       "              Primary 8..9\n        Expression 12..13\n          Primary 12..13\n"
       "        Expression 16..17\n          Primary 16..17\nend 9\n"},
      // `->` after the value otherwise applies to the whole conditional.
      {"expression", "a ? b : c -> d",
       "Expression 0..14\n  Expression 0..9\n    ConditionalExpression 0..9\n      CondPredicate 0..1\n"
       "        ExpressionOrCondPattern 0..1\n          Expression 0..1\n            Primary 0..1\n"
       "      Expression 4..5\n        Primary 4..5\n      Expression 8..9\n        Primary 8..9\n"
       "  BinaryOperator 10..12\n  Expression 13..14\n    Primary 13..14\nend 7\n"},
      {"expression", "tagged Valid 5 + 1",
       "Expression 0..18\n  Expression 0..14\n    TaggedUnionExpression 0..14\n      MemberIdentifier 7..12\n"
       "        Identifier 7..12\n      Primary 13..14\n  BinaryOperator 15..16\n  Expression 17..18\n"
       "    Primary 17..18\nend 5\n"},
      {"expression", "tagged Invalid ;",
       "Expression 0..14\n  TaggedUnionExpression 0..14\n    MemberIdentifier 7..14\n      Identifier 7..14\nend 2\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(expr(c.rule, c.src), c.want) << c.rule << " on " << c.src;
}

// All clauses joined by `&&&` are siblings in one CondPredicate, each wrapped in
// ExpressionOrCondPattern, with a CondPattern inside when `matches` is used. In `a &&& b ? c : d ?
// e : f` the predicate ends at the first `?`, and the conditional in the else branch starts a new
// one at 14. The two failing cases show that `matches` and `inside` commit: `x` alone is not
// returned as a shorter result.
TEST(Expressions, MatchesAndTripleAnd) {
  const Case cases[] = {
      {"expression", "x matches 5 ? y : z",
       "Expression 0..19\n  ConditionalExpression 0..19\n    CondPredicate 0..11\n"
       "      ExpressionOrCondPattern 0..11\n        CondPattern 0..11\n          Expression 0..1\n"
       "            Primary 0..1\n          Pattern 10..11\n    Expression 14..15\n      Primary 14..15\n"
       "    Expression 18..19\n      Primary 18..19\nend 7\n"},
      {"expression", "a &&& b matches 3 &&& c ? d : e",
       "Expression 0..31\n  ConditionalExpression 0..31\n    CondPredicate 0..23\n"
       "      ExpressionOrCondPattern 0..1\n        Expression 0..1\n          Primary 0..1\n"
       "      ExpressionOrCondPattern 6..17\n        CondPattern 6..17\n          Expression 6..7\n"
       "            Primary 6..7\n          Pattern 16..17\n      ExpressionOrCondPattern 22..23\n"
       "        Expression 22..23\n          Primary 22..23\n    Expression 26..27\n      Primary 26..27\n"
       "    Expression 30..31\n      Primary 30..31\nend 11\n"},
      {"expression", "a &&& b ? c : d ? e : f",
       "Expression 0..23\n  ConditionalExpression 0..23\n    CondPredicate 0..7\n"
       "      ExpressionOrCondPattern 0..1\n        Expression 0..1\n          Primary 0..1\n"
       "      ExpressionOrCondPattern 6..7\n        Expression 6..7\n          Primary 6..7\n"
       "    Expression 10..11\n      Primary 10..11\n    Expression 14..23\n      ConditionalExpression 14..23\n"
       "        CondPredicate 14..15\n          ExpressionOrCondPattern 14..15\n            Expression 14..15\n"
       "              Primary 14..15\n        Expression 18..19\n          Primary 18..19\n"
       "        Expression 22..23\n          Primary 22..23\nend 11\n"},
      // A predicate exists only as the condition of `?:`.
      {"expression", "x matches 5 ;", "error ; 12..13 `?` `&&&`"},
      {"expression", "x inside 1", "error number '1'  9..10 `{`"},
  };
  for (const Case& c : cases) EXPECT_EQ(expr(c.rule, c.src), c.want) << c.rule << " on " << c.src;
}

// An operator that has been consumed must get its operand, so `a + ;` fails as a whole rather than
// ending after `a`. A token that is no operator, as in `a b`, just ends the expression
// successfully.
TEST(Expressions, FailuresEndTheWholeExpression) {
  // The operators that could have continued never appear among the expectations.
  const std::string a_plus = run("expression", "a + ;");
  // `rfind(text, 0) == 0` is a prefix test. It pins the failing token and its span but leaves the
  // long list of expected tokens free to change.
  EXPECT_EQ(a_plus.rfind("error ; 4..5 ", 0), 0u) << a_plus;
  EXPECT_EQ(a_plus.find("`*`"), std::string::npos) << a_plus;
  EXPECT_EQ(run("expression", "a b"), "Expression 0..1\n  Primary 0..1\n    HierarchicalIdentifier 0..1\n"
                                      "      Identifier 0..1\n    Select :0..0\n      BitSelect :0..0\nend 1\n");
  // The operand of a unary operator is a primary, and `-a` is not one, so the failure falls on the
  // second operator at 1..2.
  const std::string not_primary = run("expression", "~-a");
  EXPECT_EQ(not_primary.rfind("error - 1..2 ", 0), 0u) << not_primary;
  EXPECT_EQ(own_failure("tagged_union_expression", "tagged (x)"), "error ( 7..8 <an identifier>");
}

TEST(Expressions, VariantsOfEachForm) {
  const struct {
    const char* rule;
    const char* src;
    // Child indexes from the root down to the node whose variant is checked; an empty path means
    // the root itself. For `a &&& b ? c : d`, `{0, 0, 1}` goes through ConditionalExpression and
    // CondPredicate to the second clause, `b`. In the operator cases `{1}` picks the operator
    // between its two operands.
    std::initializer_list<std::uint32_t> path;
    // The numbers belong to each rule separately: a conditional is 5 in `expression` but 3 in
    // `constant_expression` and `module_path_expression`. For a predicate clause, 0 is a plain
    // expression and 1 a pattern.
    int variant;
  } cases[] = {
      {"expression", "a", {}, 0},
      {"expression", "-a", {}, 1},
      {"expression", "a + b", {}, 4},
      {"expression", "a ? b : c", {}, 5},
      {"expression", "tagged V", {}, 7},
      {"expression", "x matches 5 ? y : z", {0, 0, 0}, 1},
      {"expression", "a &&& b ? c : d", {0, 0, 1}, 0},
      {"expression", "1 <-> 2", {1}, 28},
      {"constant_expression", "a ? b : c", {}, 3},
      {"constant_expression", "a + b", {}, 2},
      {"constant_expression", "~a", {}, 1},
      {"module_path_expression", "a ? b : c", {}, 3},
      {"module_path_expression", "a ^~ b", {1}, 7},
  };
  for (const auto& c : cases) EXPECT_EQ(variant_at(c.rule, c.src, c.path), c.variant) << c.rule << " on " << c.src;
  // The parse succeeds without a value after the member name, but the attempt to read one is still
  // noted at the semicolon.
  EXPECT_EQ(noted("expression", "tagged Invalid ;").rfind("error ; 15..16", 0), 0u);
}

// An operator is taken when its left power reaches the minimum, so `||` with power 9 still passes
// at 9. Stopping before `matches` matters: had the parser consumed it here, the missing `?` would
// have turned the whole input into a failure, as with `x matches 5 ;`.
TEST(Expressions, LowerMinimumsStopEarlier) {
  // At minimum 9 `matches`, `&&&`, `?`, `->` and `<->` are left to the caller.
  RuleFn at9 = +[](TokenStream& s) { return ex::expression_bp_parser(s, 9); };
  EXPECT_EQ(run(at9, "a || b && c matches p", {NodeKind::Primary}),
            "Expression 0..11\n  Expression 0..1\n    Primary 0..1\n  BinaryOperator 2..4\n  Expression 5..11\n"
            "    Expression 5..6\n      Primary 5..6\n    BinaryOperator 7..9\n    Expression 10..11\n"
            "      Primary 10..11\nend 5\n");
}

// The three rules share precedence but differ in what they accept. A constant expression stops
// before `inside`, and before the `:` of `W - 1 : 0`, which leaves the range to its caller. A
// module path expression stops before `+`, and takes only `f` of `f(1)`. Their conditionals also
// differ in shape: the constant form holds its three parts directly, the module path form wraps
// them in ModulePathConditionalExpression.
TEST(Expressions, ConstantAndModulePath) {
  const Case cases[] = {
      {"constant_expression", "1 + 2 * 3",
       "ConstantExpression 0..9\n  ConstantExpression 0..1\n    ConstantPrimary 0..1\n  BinaryOperator 2..3\n"
       "  ConstantExpression 4..9\n    ConstantExpression 4..5\n      ConstantPrimary 4..5\n"
       "    BinaryOperator 6..7\n    ConstantExpression 8..9\n      ConstantPrimary 8..9\nend 5\n"},
      {"constant_expression", "W - 1 : 0",
       "ConstantExpression 0..5\n  ConstantExpression 0..1\n    ConstantPrimary 0..1\n  BinaryOperator 2..3\n"
       "  ConstantExpression 4..5\n    ConstantPrimary 4..5\nend 3\n"},
      {"constant_expression", "x inside {1}", "ConstantExpression 0..1\n  ConstantPrimary 0..1\nend 1\n"},
      {"constant_expression", "a ? b : c ? d : e",
       "ConstantExpression 0..17\n  ConstantExpression 0..1\n    ConstantPrimary 0..1\n"
       "  ConstantExpression 4..5\n    ConstantPrimary 4..5\n  ConstantExpression 8..17\n"
       "    ConstantExpression 8..9\n      ConstantPrimary 8..9\n    ConstantExpression 12..13\n"
       "      ConstantPrimary 12..13\n    ConstantExpression 16..17\n      ConstantPrimary 16..17\nend 9\n"},
      {"module_path_expression", "a + b", "ModulePathExpression 0..1\n  ModulePathPrimary 0..1\nend 1\n"},
      {"module_path_expression", "!a == b",
       "ModulePathExpression 0..7\n  ModulePathExpression 0..2\n    UnaryModulePathOperator 0..1\n"
       "    ModulePathPrimary 1..2\n  BinaryModulePathOperator 3..5\n  ModulePathExpression 6..7\n"
       "    ModulePathPrimary 6..7\nend 4\n"},
      {"module_path_expression", "c ? a : b",
       "ModulePathExpression 0..9\n  ModulePathConditionalExpression 0..9\n    ModulePathExpression 0..1\n"
       "      ModulePathPrimary 0..1\n    ModulePathExpression 4..5\n      ModulePathPrimary 4..5\n"
       "    ModulePathExpression 8..9\n      ModulePathPrimary 8..9\nend 5\n"},
      {"module_path_expression", "a || b && c",
       "ModulePathExpression 0..11\n  ModulePathExpression 0..1\n    ModulePathPrimary 0..1\n"
       "  BinaryModulePathOperator 2..4\n  ModulePathExpression 5..11\n    ModulePathExpression 5..6\n"
       "      ModulePathPrimary 5..6\n    BinaryModulePathOperator 7..9\n    ModulePathExpression 10..11\n"
       "      ModulePathPrimary 10..11\nend 5\n"},
      {"module_path_expression", "f(1)", "ModulePathExpression 0..1\n  ModulePathPrimary 0..1\nend 1\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(expr(c.rule, c.src), c.want) << c.rule << " on " << c.src;
  // Here the unsupported operator comes first, so there is no shorter expression to fall back on
  // and the rule itself fails at that token.
  EXPECT_EQ(own_failure("module_path_expression", "-a").rfind("error - 0..1", 0), 0u);
  EXPECT_EQ(own_failure("constant_expression", "++x").rfind("error ++ 0..2", 0), 0u);
}

}  // namespace

#include <pthread.h>

namespace {

using namespace grammar_test;

// Carries the input to the parsing thread and the results back. There is no lock: the creating
// thread reads the results only after run_on_thread has joined the worker.
struct DeepJob {
  DeepJob(std::string source, ParseOptions opts) : src(std::move(source)), options(opts) {}
  std::string src;
  ParseOptions options;
  // Starts as a failure, so a job whose thread never ran cannot pass for a successful parse.
  ParseOutcome::Status status = ParseOutcome::Status::Internal;
  std::uint32_t end = 0;
  std::string message;
};

// Has the signature pthread_create demands and gets the job through the untyped pointer. It copies
// out just the status, end and message, because the outcome with its tree does not outlive this
// function.
void* run_deep(void* p) {
  auto* job = static_cast<DeepJob*>(p);
  auto toks = lex(job->src);
  ParseOutcome o = parse_rule(toks, find_rule("expression_parser"), job->options);
  job->status = o.status;
  job->end = o.end;
  job->message = o.message;
  // The outcome's tree (as deep as the input) is freed here, on this thread.
  return nullptr;
}

// ASSERT_EQ leaves only this function when it fails, which is also why the return type must be
// void. The caller then carries on and sees the job's initial Internal status.
void run_on_thread(DeepJob& job, std::size_t stack_bytes) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, stack_bytes);
  pthread_t t;
  ASSERT_EQ(pthread_create(&t, &attr, run_deep, &job), 0);
  // The worker writes into `job`, which belongs to the caller, so the join has to come before this
  // function returns.
  pthread_join(t, nullptr);
  pthread_attr_destroy(&attr);
}

// Gives `2 * depth + 1` characters and as many tokens: depth 2 is `((a))`, five tokens.
std::string nested_parens(int depth) { return std::string(depth, '(') + "a" + std::string(depth, ')'); }

// Joins `terms` operands with `terms - 1` plus signs, which makes `2 * terms - 1` tokens: 3 gives
// `a + a + a`, five tokens. Anything below 2 gives a lone `a`.
std::string long_chain(int terms) {
  std::string s = "a";
  for (int i = 1; i < terms; ++i) s += " + a";
  return s;
}

// 8 MiB. This size is used as it stands in all builds; only the two constants below are multiplied
// by kStackFactor.
constexpr std::size_t kNormalStack = 8u << 20;
// Sanitizer builds use several times more stack per frame. GCC tells with
// __SANITIZE_ADDRESS__, clang only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define TARV_TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The feature test sits in an `#if` of its own because a compiler without `__has_feature` could
// not parse the call, even behind a `defined` check in the same condition.
#define TARV_TEST_ASAN 1
#endif
#endif
// Instrumented frames are several times larger (ASan red zones, UBSan checks), so the stacks
// that bound how deep input may nest grow with them.
#if defined(TARV_TEST_ASAN)
constexpr std::size_t kStackFactor = 8;
#else
constexpr std::size_t kStackFactor = 1;
#endif
// 256 KiB in a plain build and 2 MiB with the factor of 8.
constexpr std::size_t kSmallStack = (256u << 10) * kStackFactor;
// 8 MiB in a plain build and 64 MiB with the factor of 8.
constexpr std::size_t kDeepStack = kNormalStack * kStackFactor;

// Runs `fn` on a thread of its own with a stack of `bytes`.
template <class F>
void on_stack(std::size_t bytes, F fn) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, bytes);
  pthread_t t;
  // A thread entry must be a plain function pointer, so this lambda captures nothing and reaches
  // `fn` through the pointer argument. That pointer refers to this call's own parameter, which the
  // join below keeps alive until the thread has finished.
  auto body = +[](void* p) -> void* {
    (*static_cast<F*>(p))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&t, &attr, body, &fn), 0);
  pthread_join(t, nullptr);
  pthread_attr_destroy(&attr);
}

// At 50,000 levels the parser must report exhaustion itself instead of overrunning the thread's
// stack. The four combinations matter because the recursion has to be caught at either stack size,
// with memoisation on or off.
TEST(ExpressionDepth, DeepParenthesesEndCleanly) {
  for (std::size_t stack : {kNormalStack, kSmallStack}) {
    for (bool memo : {true, false}) {
      DeepJob job{nested_parens(50'000), {memo, true}};
      run_on_thread(job, stack);
      ASSERT_EQ(job.status, ParseOutcome::Status::StackExhausted) << job.message;
      EXPECT_NE(job.message.find("maximum recursion depth exceeded while parsing"), std::string::npos)
          << job.message;
    }
  }
}

// The counterpart of the test above: the depth guard must not reject ordinary nesting, even on the
// small stack. Forty levels make 40 + 1 + 40 = 81 tokens, so an end of 81 means the whole input
// was consumed.
TEST(ExpressionDepth, ModestNestingParsesOnBothStacks) {
  for (std::size_t stack : {kNormalStack, kSmallStack}) {
    DeepJob job{nested_parens(40), {}};
    run_on_thread(job, stack);
    EXPECT_EQ(job.status, ParseOutcome::Status::Ok) << job.message;
    EXPECT_EQ(job.end, 81u);
  }
}

// Each nesting level re-parses its operand in several alternatives and meets the
// same failures again; the joined expectation list must not grow per level
// beyond the bound (plus the distinct expectations kept past it).
TEST(ExpressionDepth, FailuresOfDeepInputStayBounded) {
  // The larger stack lets 400 levels reach the syntax error; running out of stack first would give
  // another status and fail the assertion below.
  on_stack(kDeepStack, [] {
    for (int depth : {10, 40, 400}) {
      // The operand after `+` is missing, so parsing fails at the first closing parenthesis. With
      // depth 10 the parentheses fill 0 to 9, `a` is at 10, `+` at 12 and the failure at 13, which
      // is depth + 3.
      auto toks = lex(std::string(depth, '(') + "a +" + std::string(depth, ')'));
      ParseOutcome o = parse_rule(toks, find_rule("expression_parser"));
      ASSERT_EQ(o.status, ParseOutcome::Status::Error) << o.message;
      EXPECT_EQ(o.error.span.start, static_cast<std::uint32_t>(depth) + 3);
      EXPECT_LE(o.error.expected.size(), error::VerboseError::kMaxExpected + 256);
    }
  });
}

// The tree of a left-associative chain gains a level with each operator, and it is also freed on
// the worker thread. 256 KiB spread over 200,000 terms is little more than one byte per term, so
// neither parsing nor freeing may use a stack frame per term. The expected end is 2 * 200,000 - 1
// = 399,999 tokens.
TEST(ExpressionDepth, LongChainsAreIterative) {
  for (std::size_t stack : {kNormalStack, kSmallStack}) {
    DeepJob job{long_chain(200'000), {}};
    run_on_thread(job, stack);
    ASSERT_EQ(job.status, ParseOutcome::Status::Ok) << job.message;
    EXPECT_EQ(job.end, 399'999u);
  }
}

}  // namespace

namespace {

using namespace grammar_test;

// The power must be a literal inside each lambda, since a capture would prevent the conversion to
// a function pointer. Any value other than 8 gets the parser for 9, so a test for a new power
// needs its own case here.
RuleFn pattern_at(int power) {
  switch (power) {
    case 8: return +[](TokenStream& s) { return tarv_parser::parser::expressions::expressions::pattern_bp_parser(s, 8); };
    default: return +[](TokenStream& s) { return tarv_parser::parser::expressions::expressions::pattern_bp_parser(s, 9); };
  }
}

// The pattern has to leave `&&&` and `?` untouched, because the surrounding predicate and
// conditional need them: `.v &&& x` ends after two tokens. Lowering the minimum to 8 still does
// not take `->`. A tagged pattern may also stop after its member name.
TEST(PatternAfterMatches, Alternatives) {
  const struct {
    int power;
    const char* src;
    const char* want;
  } cases[] = {
      {9, ".v &&& x", "Pattern 0..2\n  VariableIdentifier 1..2\n    Identifier 1..2\nend 2\n"},
      {9, ". *", "Pattern 0..3\nend 2\n"},
      // `||` (left power 9) is taken; `?` is left to the caller.
      {9, "1 || 2 ? a : b", "Pattern 0..6\n  ConstantExpression 0..6\nend 3\n"},
      {8, "1 -> 2", "Pattern 0..1\n  ConstantExpression 0..1\nend 1\n"},
      {9, "tagged Invalid ?",
       "Pattern 0..14\n  MemberIdentifier 7..14\n    Identifier 7..14\nend 2\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(run(pattern_at(c.power), c.src, {NodeKind::ConstantExpression}), c.want) << c.src;
  // With no tokens at all there is no position to report, so the failure carries the empty span
  // `:0..0` with no file name.
  const std::string at_end = run(pattern_at(9), "");
  EXPECT_EQ(at_end.rfind("error <eoi> :0..0 `(` `.` `.` `null`", 0), 0u) << at_end;
}

}  // namespace

namespace {

using namespace grammar_test;

// An operand whose tokens come from another file (an include) keeps its own
// span, and does not widen the node of the file its first part came from.
TEST(Expressions, PartsFromAnotherFileDoNotWiden) {
  auto toks = lex("a + ");
  // The appended tokens keep their own offsets and file name, so offsets restart at 0 in the
  // middle of the stream.
  for (auto& t : lex("b * c", "inc.sv")) toks.push_back(t);
  ParseOutcome o = parse_rule(toks, find_rule("expression_parser"));
  ASSERT_EQ(o.status, ParseOutcome::Status::Ok);
  // The root ends at 3, right after `+`, although its right operand holds three more tokens.
  // Offsets from two files cannot be joined into one range, so a span is not proof of how many
  // tokens a node covers.
  EXPECT_EQ(dump(o.root(), {NodeKind::Primary}),
            "Expression 0..3\n  Expression 0..1\n    Primary 0..1\n  BinaryOperator 2..3\n"
            "  Expression inc.sv:0..5\n    Expression inc.sv:0..1\n      Primary inc.sv:0..1\n"
            "    BinaryOperator inc.sv:2..3\n    Expression inc.sv:4..5\n      Primary inc.sv:4..5\n");
}

}  // namespace

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using namespace grammar_test;

// Every rule keeps the framework's contracts (all parts added to their node,
// no incomplete outcome) whatever tokens it meets: start the expression rules
// at many positions of real sources and accept any outcome but an internal one.
TEST(ExpressionsOnTheCorpus, NoInternalFailures) {
  namespace fs = std::filesystem;
  const fs::path root(TARV_CORPUS_DIR);
  // A checkout without the sources skips the test instead of failing it.
  if (!fs::is_directory(root)) GTEST_SKIP() << "no corpus at " << root;
  const char* const rules[] = {"expression_parser", "constant_expression_parser", "module_path_expression_parser",
                               "param_expression_parser", "range_expression_parser", "ps_parameter_identifier_parser"};
  int runs = 0;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.path().extension() != ".sv") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    // The extra parentheses around the first argument keep this from being read as a function
    // declaration.
    const std::string src((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string file = entry.path().string();  // the spans borrow it
    const auto toks = lex(src, file);
    // Starting at every second token puts the rules in the middle of declarations and statements
    // too, where most of what they meet is not an expression.
    for (std::size_t at = 0; at < toks.size(); at += 2) {
      // A window is enough: expressions in these sources are short.
      const std::span<const SpannedToken> window(toks.data() + at, std::min<std::size_t>(toks.size() - at, 64));
      for (const char* rule : rules) {
        ParseOutcome o = parse_rule(window, find_rule(rule));
        // Syntax errors and an exhausted stack both pass. The first internal failure ends the
        // test, and the message gives the rule, token index and file needed to repeat it.
        ASSERT_NE(o.status, ParseOutcome::Status::Internal)
            << rule << " at token " << at << " of " << entry.path() << ": " << o.message;
        ++runs;
      }
    }
  }
  // Keeps the test from passing without having parsed anything, for example when the directory
  // exists but holds no `.sv` file.
  EXPECT_GT(runs, 0);
}

}  // namespace
