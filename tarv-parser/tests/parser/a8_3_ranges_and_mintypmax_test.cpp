// Min:typ:max forms, parameter values, ranges and part-select ranges, and the
// optional bracketed ranges and `matches` parts built on them.
#include <gtest/gtest.h>

#include "grammar_test_support.hpp"
#include "tarv_parser/parser/expressions/expressions.hpp"

namespace {

using namespace grammar_test;
namespace ex = tarv_parser::parser::expressions::expressions;

// Trees come back with expression nodes as leaves: `c ? x : y` is one `Expression 0..9` line with
// nothing beneath it. The rows below can therefore pin how a range or min:typ:max form splits its
// operands without also pinning how an operand is parsed.
std::string shape(std::string_view rule, std::string_view src) {
  return run(rule, src, {NodeKind::Expression, NodeKind::ConstantExpression, NodeKind::ModulePathExpression});
}

// A wanted tree gives each node its character span, while the closing `end` counts tokens, so `c ?
// x : y : m : n` spans 0..17 but ends at 9. A conditional keeps its own `:`, and the two colons
// after it separate the three values. With one colon and no second, as in `a:b)`, the rule falls
// back to the single value `a` and leaves `:b` unread.
TEST(RangesAndMintypmax, MintypmaxAndParameterValues) {
  const Case cases[] = {
      {"mintypmax_expression", "a", "MintypmaxExpression 0..1\n  Expression 0..1\nend 1\n"},
      {"mintypmax_expression", "a:b:c",
       "MintypmaxExpression 0..5\n  Expression 0..1\n  Expression 2..3\n  Expression 4..5\nend 5\n"},
      {"mintypmax_expression", "a:b)", "MintypmaxExpression 0..1\n  Expression 0..1\nend 1\n"},
      {"mintypmax_expression", "c ? x : y : m : n",
       "MintypmaxExpression 0..17\n  Expression 0..9\n  Expression 12..13\n  Expression 16..17\nend 9\n"},
      {"constant_mintypmax_expression", "1:2:3",
       "ConstantMintypmaxExpression 0..5\n  ConstantExpression 0..1\n  ConstantExpression 2..3\n"
       "  ConstantExpression 4..5\nend 5\n"},
      {"module_path_mintypmax_expression", "a",
       "ModulePathMintypmaxExpression 0..1\n  ModulePathExpression 0..1\nend 1\n"},
      // A lone `$` is the `$` primary; only a `$` that `#` follows is the third form.
      {"param_expression", "$ )", "ParamExpression 0..1\n  MintypmaxExpression 0..1\n    Expression 0..1\nend 1\n"},
      {"param_expression", "$ #", "ParamExpression 0..1\nend 1\n"},
      {"constant_param_expression", "$", "ConstantParamExpression 0..1\nend 1\n"},
      {"constant_param_expression", "C#(8)",
       "ConstantParamExpression 0..1\n  ConstantMintypmaxExpression 0..1\n    ConstantExpression 0..1\nend 1\n"},
      {"genvar_expression", "i + 1", "GenvarExpression 0..5\n  ConstantExpression 0..5\nend 3\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(shape(c.rule, c.src), c.want) << c.rule << " on " << c.src;
  // The braces hold child indices walked from the root, so an empty list asks for the root's own
  // variant. Variants count from zero: 1 is the triple form here, and 2 below is the lone `$`
  // form.
  EXPECT_EQ(variant_at("mintypmax_expression", "a:b:c", {}), 1);
  EXPECT_EQ(variant_at("param_expression", "$ #", {}), 2);
  EXPECT_EQ(variant_at("constant_param_expression", "$", {}), 2);
  // The expression is refused before `#`; the failure stands at `#`.
  EXPECT_EQ(own_failure("param_expression", "C#(8)").rfind("error # 1..2", 0), 0u);
}

// The part-select form has to win over the plain expression when a `:`, `+:` or `-:` follows the
// first bound; a lone `2` ends up as an Expression. In `c ? 1 : 0 : 2` the first colon belongs to
// the conditional and the second parts the bounds.
TEST(RangesAndMintypmax, Ranges) {
  const Case cases[] = {
      {"range_expression", "7:0",
       "RangeExpression 0..3\n  PartSelectRange 0..3\n    ConstantRange 0..3\n      ConstantExpression 0..1\n"
       "      ConstantExpression 2..3\nend 3\n"},
      {"range_expression", "i+:j+1",
       "RangeExpression 0..6\n  PartSelectRange 0..6\n    IndexedRange 0..6\n      Expression 0..1\n"
       "      ConstantExpression 3..6\nend 5\n"},
      {"range_expression", "c ? 1 : 0 : 2",
       "RangeExpression 0..13\n  PartSelectRange 0..13\n    ConstantRange 0..13\n      ConstantExpression 0..9\n"
       "      ConstantExpression 12..13\nend 7\n"},
      {"range_expression", "2", "RangeExpression 0..1\n  Expression 0..1\nend 1\n"},
      {"constant_range_expression", "a-:2",
       "ConstantRangeExpression 0..4\n  ConstantPartSelectRange 0..4\n    ConstantIndexedRange 0..4\n"
       "      ConstantExpression 0..1\n      ConstantExpression 3..4\nend 3\n"},
      {"constant_range_expression", "a", "ConstantRangeExpression 0..1\n  ConstantExpression 0..1\nend 1\n"},
      {"constant_range", "W-1", "error <eoi> 3..3 `:`"},
  };
  for (const Case& c : cases) EXPECT_EQ(shape(c.rule, c.src), c.want) << c.rule << " on " << c.src;
  EXPECT_EQ(own_failure("indexed_range", "i : 4"), "error : 2..3 `+:` `-:`");
  // Path {0, 0} goes RangeExpression, PartSelectRange, IndexedRange, where 1 means `-:`. Path {0}
  // stops at PartSelectRange, where 1 means the indexed form instead of the constant one.
  EXPECT_EQ(variant_at("range_expression", "i-:4", {0, 0}), 1);
  EXPECT_EQ(variant_at("range_expression", "i-:4", {0}), 1);
  EXPECT_EQ(variant_at("range_expression", "2", {}), 0);
}

// These rules are called directly because the outcome to pin is more than a tree: an absent part
// still returns ok, with zero nodes, an unmoved stream and the reason left in the slot.
TEST(RangesAndMintypmax, OptionalParts) {
  // After `[3:0` the rule wants `]` but meets the second colon at 4..5. The stream returns to
  // token 0, and the failure stays in the slot for a later error message.
  auto toks = lex("[3:0:1]");
  TokenStream s(toks, {});
  auto absent = ex::optional_range_expression(s);
  ASSERT_TRUE(absent.ok());
  EXPECT_EQ(absent.value().nodes, 0u);
  EXPECT_EQ(s.position(), 0u);
  // The slot is dereferenced next, so an empty one has to stop the test here.
  ASSERT_TRUE(s.slot());
  EXPECT_EQ(render_error(*s.slot()), "error : 4..5 `]`");

  auto toks2 = lex("[3:0] x");
  TokenStream s2(toks2, {});
  auto present = ex::optional_constant_range_expression(s2);
  ASSERT_TRUE(present.ok());
  // One node is handed back although the range has nodes nested inside it. Position 5 is just past
  // `[`, `3`, `:`, `0` and `]`, with `x` unread.
  EXPECT_EQ(present.value().nodes, 1u);
  EXPECT_EQ(s2.position(), 5u);

  // An operand of a `&&&` chain with no `matches` after it leaves `matches` noted.
  auto toks3 = lex("? c");
  TokenStream s3(toks3, {});
  auto none = ex::optional_matches_pattern(s3, 9);
  ASSERT_TRUE(none.ok());
  EXPECT_EQ(none.value().nodes, 0u);
  ASSERT_TRUE(s3.slot());
  EXPECT_EQ(render_error(*s3.slot()), "error ? 0..1 `matches`");
}

}  // namespace
