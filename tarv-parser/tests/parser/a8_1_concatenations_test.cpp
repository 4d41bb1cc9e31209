// Concatenations and streaming concatenations: the list, multiple and empty
// forms in their three flavours, how they reject each other's input, and the
// slice size, stream expressions and array ranges of streaming.
#include <gtest/gtest.h>

#include "calls_test_support.hpp"

namespace {

using namespace calls_test;

// A case names the grammar rule, the input and the expected tree. Tree lines hold the node kind
// and its byte range, with the end exclusive and the indentation showing depth. The final "end"
// line counts the tokens consumed, without blanks and comments: the list of a, b and c has nine
// bytes but seven tokens, and the braces around a comment have two.
TEST(Concatenations, Forms) {
  // The tree is not printed below an expression node, so the nested braces in the third case show
  // up only as Expression 2..8. In the multiple forms the repeat count comes first and the inner
  // braces make a concatenation node of their own. The module path flavour takes a
  // ConstantExpression as its count, while its items are module path expressions. In the last case
  // the Primary includes the brackets, but the range nodes cover just 3:0.
  const Case cases[] = {
      {"concatenation", "{a}",
       "Concatenation 0..3\n"
       "  Expression 1..2\n"
       "end 3\n"},
      {"concatenation", "{a, b, c}",
       "Concatenation 0..9\n"
       "  Expression 1..2\n"
       "  Expression 4..5\n"
       "  Expression 7..8\n"
       "end 7\n"},
      {"concatenation", "{ {a, b}, c }",
       "Concatenation 0..13\n"
       "  Expression 2..8\n"
       "  Expression 10..11\n"
       "end 9\n"},
      {"multiple_concatenation", "{3{a, b}}",
       "MultipleConcatenation 0..9\n"
       "  Expression 1..2\n"
       "  Concatenation 2..8\n"
       "    Expression 3..4\n"
       "    Expression 6..7\n"
       "end 8\n"},
      {"empty_unpacked_array_concatenation", "{ /* c */ }",
       "EmptyUnpackedArrayConcatenation 0..11\n"
       "end 2\n"},
      {"constant_concatenation", "{1, 2}",
       "ConstantConcatenation 0..6\n"
       "  ConstantExpression 1..2\n"
       "  ConstantExpression 4..5\n"
       "end 5\n"},
      {"constant_multiple_concatenation", "{2{1}}",
       "ConstantMultipleConcatenation 0..6\n"
       "  ConstantExpression 1..2\n"
       "  ConstantConcatenation 2..5\n"
       "    ConstantExpression 3..4\n"
       "end 6\n"},
      {"module_path_concatenation", "{x, y}",
       "ModulePathConcatenation 0..6\n"
       "  ModulePathExpression 1..2\n"
       "  ModulePathExpression 4..5\n"
       "end 5\n"},
      {"module_path_multiple_concatenation", "{2{x, y}}",
       "ModulePathMultipleConcatenation 0..9\n"
       "  ConstantExpression 1..2\n"
       "  ModulePathConcatenation 2..8\n"
       "    ModulePathExpression 3..4\n"
       "    ModulePathExpression 6..7\n"
       "end 8\n"},
      {"primary", "{a,b}[3:0]",
       "Primary 0..10\n"
       "  Concatenation 0..5\n"
       "    Expression 1..2\n"
       "    Expression 3..4\n"
       "  RangeExpression 6..9\n"
       "    PartSelectRange 6..9\n"
       "      ConstantRange 6..9\n"
       "        ConstantExpression 6..7\n"
       "        ConstantExpression 8..9\n"
       "end 10\n"},
  };
  check_cases(cases);
}

// An expected failure reads as the offending token in its display form, its byte range and then
// what would have been accepted there.
TEST(Concatenations, Failures) {
  // After the comma no expression follows, so the list gives the comma back and the rule itself
  // fails there, wanting the closing brace. The noted failure checked next lies further on, at the
  // brace in 3..4 where the missing expression should start.
  EXPECT_EQ(own_failure("concatenation", "{a,}"), "error a comma 2..3 `}`");
  EXPECT_EQ(noted("concatenation", "{a,}").rfind("error } 3..4", 0), 0u);
  // The two rules share the opening brace and first expression and part at the following token: a
  // list wants a comma or the closing brace, a repetition wants another opening brace. The next
  // check is the mirror image.
  EXPECT_EQ(own_failure("concatenation", "{3{a, b}}"), "error { 2..3 `}`");
  EXPECT_EQ(own_failure("multiple_concatenation", "{a, b}"), "error a comma 2..3 `{`");
  // Comparing rfind at position 0 with 0 is a prefix test. It fixes the token and its place but
  // leaves the long list of accepted names open.
  EXPECT_EQ(own_failure("multiple_concatenation", "{3{}}").rfind("error } 3..4", 0), 0u);
  EXPECT_EQ(own_failure("concatenation", "{}").rfind("error } 1..2 <an identifier>", 0), 0u);
  EXPECT_EQ(own_failure("concatenation", "x"), "error identifier 'x' 0..1 `{`");
  // The end of input is reported as a zero-width token placed after the last byte.
  EXPECT_EQ(own_failure("concatenation", "{a"), "error <eoi> 2..2 `}`");
  EXPECT_EQ(own_failure("empty_unpacked_array_concatenation", "{a}"), "error identifier 'a' 1..2 `}`");
}

// The slice size is optional, and without it the StreamConcatenation directly follows the
// operator. Brackets after "with" are left out of the ArrayRangeExpression, as in 13..14 for [3],
// but lie within the StreamExpression. A nested streaming concatenation is an ordinary Expression
// item.
TEST(StreamingConcatenations, Forms) {
  const Case cases[] = {
      {"streaming_concatenation", "{>> {a}}",
       "StreamingConcatenation 0..8\n"
       "  StreamOperator 1..3\n"
       "  StreamConcatenation 4..7\n"
       "    StreamExpression 5..6\n"
       "      Expression 5..6\n"
       "end 6\n"},
      {"streaming_concatenation", "{<< 8 {a, b}}",
       "StreamingConcatenation 0..13\n"
       "  StreamOperator 1..3\n"
       "  SliceSize 4..5\n"
       "    ConstantExpression 4..5\n"
       "  StreamConcatenation 6..12\n"
       "    StreamExpression 7..8\n"
       "      Expression 7..8\n"
       "    StreamExpression 10..11\n"
       "      Expression 10..11\n"
       "end 9\n"},
      {"streaming_concatenation", "{<< (W-1) {a}}",
       "StreamingConcatenation 0..14\n"
       "  StreamOperator 1..3\n"
       "  SliceSize 4..9\n"
       "    ConstantExpression 4..9\n"
       "  StreamConcatenation 10..13\n"
       "    StreamExpression 11..12\n"
       "      Expression 11..12\n"
       "end 11\n"},
      {"streaming_concatenation", "{<< {a, b}}",
       "StreamingConcatenation 0..11\n"
       "  StreamOperator 1..3\n"
       "  StreamConcatenation 4..10\n"
       "    StreamExpression 5..6\n"
       "      Expression 5..6\n"
       "    StreamExpression 8..9\n"
       "      Expression 8..9\n"
       "end 8\n"},
      {"streaming_concatenation", "{>> {a with [3]}}",
       "StreamingConcatenation 0..17\n"
       "  StreamOperator 1..3\n"
       "  StreamConcatenation 4..16\n"
       "    StreamExpression 5..15\n"
       "      Expression 5..6\n"
       "      ArrayRangeExpression 13..14\n"
       "        Expression 13..14\n"
       "end 10\n"},
      {"streaming_concatenation", "{>> {a with [1:2]}}",
       "StreamingConcatenation 0..19\n"
       "  StreamOperator 1..3\n"
       "  StreamConcatenation 4..18\n"
       "    StreamExpression 5..17\n"
       "      Expression 5..6\n"
       "      ArrayRangeExpression 13..16\n"
       "        Expression 13..14\n"
       "        Expression 15..16\n"
       "end 12\n"},
      {"streaming_concatenation", "{>> {a with [i +: 4]}}",
       "StreamingConcatenation 0..22\n"
       "  StreamOperator 1..3\n"
       "  StreamConcatenation 4..21\n"
       "    StreamExpression 5..20\n"
       "      Expression 5..6\n"
       "      ArrayRangeExpression 13..19\n"
       "        Expression 13..14\n"
       "        Expression 18..19\n"
       "end 12\n"},
      {"streaming_concatenation", "{>> {a with [i -: 4]}}",
       "StreamingConcatenation 0..22\n"
       "  StreamOperator 1..3\n"
       "  StreamConcatenation 4..21\n"
       "    StreamExpression 5..20\n"
       "      Expression 5..6\n"
       "      ArrayRangeExpression 13..19\n"
       "        Expression 13..14\n"
       "        Expression 18..19\n"
       "end 12\n"},
      {"streaming_concatenation", "{>> {{<< {a}}}}",
       "StreamingConcatenation 0..15\n"
       "  StreamOperator 1..3\n"
       "  StreamConcatenation 4..14\n"
       "    StreamExpression 5..13\n"
       "      Expression 5..13\n"
       "end 11\n"},
  };
  check_cases(cases);
  // The list of numbers is a path of child indexes from the root node, and the result is the
  // alternative chosen at the node it reaches. Here 0 leads to the StreamOperator, where the left
  // shift is alternative 1.
  EXPECT_EQ(variant_at("streaming_concatenation", "{<< {a}}", {0}), 1);
  // The path goes to the StreamConcatenation, its first StreamExpression and then the range after
  // the expression. The variants are needed because the trees for +: and -: are identical and
  // differ only in the alternative, 2 against 3.
  EXPECT_EQ(variant_at("streaming_concatenation", "{>> {a with [3]}}", {1, 0, 1}), 0);
  EXPECT_EQ(variant_at("streaming_concatenation", "{>> {a with [1:2]}}", {1, 0, 1}), 1);
  EXPECT_EQ(variant_at("streaming_concatenation", "{>> {a with [i +: 4]}}", {1, 0, 1}), 2);
  EXPECT_EQ(variant_at("streaming_concatenation", "{>> {a with [i -: 4]}}", {1, 0, 1}), 3);
  // With a slice size present, child 1 is the SliceSize and the StreamConcatenation moves to index
  // 2.
  EXPECT_EQ(variant_at("streaming_concatenation", "{<< 8 {a}}", {1}), 1);
}

TEST(StreamingConcatenations, Failures) {
  // The same input is checked in two ways. The overall result reports the furthest point, where a
  // bracket was wanted after "with". The rule's own failure in the next check is earlier: the
  // optional "with" part is given back, so a closing brace is wanted at 7..11.
  EXPECT_EQ(run("streaming_concatenation", "{>> {a with i}}"), "error identifier 'i' 12..13 `[`");
  EXPECT_EQ(own_failure("streaming_concatenation", "{>> {a with i}}"), "error with 7..11 `}`");
  EXPECT_EQ(run("streaming_concatenation", "{ {a} }"), "error { 2..3 `>>` `<<`");
  // The one closing brace present belongs to the inner list, so the outer one is missing at the
  // end of input.
  EXPECT_EQ(own_failure("streaming_concatenation", "{>> {a}"), "error <eoi> 7..7 `}`");
  EXPECT_EQ(own_failure("streaming_concatenation", "{>> {a,}}"), "error a comma 6..7 `}`");
  // The inner braces need at least one stream expression.
  EXPECT_EQ(own_failure("streaming_concatenation", "{>> {}}").rfind("error } 5..6", 0), 0u);
  EXPECT_EQ(own_failure("stream_operator", "+"), "error + 0..1 `>>` `<<`");
}

// The arguments after the rule are an opening piece, a core and a closing piece. Two layers of the
// third set would spell {2{{2{a}}}}. The sets cover nesting in the first item, after a comma, in a
// repetition and in a stream, and the last one goes through the constant expression rules.
TEST(Concatenations, DeepNesting) {
  expect_depth_handled("expression", "{", "a", "}");
  expect_depth_handled("expression", "{a, ", "b", "}");
  expect_depth_handled("expression", "{2{", "a", "}}");
  expect_depth_handled("expression", "{>>{", "a", "}}");
  expect_depth_handled("constant_expression", "{", "1", "}");
}

}  // namespace
