// Attribute instances: specs with and without values, the closing `*` `)`
// held back from the value, and the lists that stand before operands.
#include <gtest/gtest.h>

#include "calls_test_support.hpp"

namespace {

using namespace calls_test;

// Parses attribute instances alone, in lists and before operands, and compares trees, consumed
// tokens and errors. The hard part is `*`, which can multiply inside a value or begin the closing
// pair: in `(* a = 2 * b *)` the value runs over 7..12, so the first `*` belongs to it and the
// second does not. The opening and closing pairs are two tokens each, which is why `( * a * )` is
// accepted too. A list that finds no instance succeeds with nothing consumed, so the tests for bad
// input look at the noted error or at the single-instance rule instead.
TEST(Attributes, Instances) {
  const Case cases[] = {
      {"attribute_instance_vec", "(* full_case, parallel_case *)",
       "AttributeInstance 0..30\n"
       "  AttrSpec 3..12\n"
       "    AttrName 3..12\n"
       "      Identifier 3..12\n"
       "  AttrSpec 14..27\n"
       "    AttrName 14..27\n"
       "      Identifier 14..27\n"
       "end 7\n"},
      {"attribute_instance_vec", "(* keep = 1 *)",
       "AttributeInstance 0..14\n"
       "  AttrSpec 3..11\n"
       "    AttrName 3..7\n"
       "      Identifier 3..7\n"
       "    ConstantExpression 10..11\n"
       "end 7\n"},
      {"attribute_instance_vec", "(* a = 2 * b *)",
       "AttributeInstance 0..15\n"
       "  AttrSpec 3..12\n"
       "    AttrName 3..4\n"
       "      Identifier 3..4\n"
       "    ConstantExpression 7..12\n"
       "end 9\n"},
      {"attribute_instance_vec", "(* a = b, c = 3 *)",
       "AttributeInstance 0..18\n"
       "  AttrSpec 3..8\n"
       "    AttrName 3..4\n"
       "      Identifier 3..4\n"
       "    ConstantExpression 7..8\n"
       "  AttrSpec 10..15\n"
       "    AttrName 10..11\n"
       "      Identifier 10..11\n"
       "    ConstantExpression 14..15\n"
       "end 11\n"},
      {"attribute_instance_vec", "( * a * )",
       "AttributeInstance 0..9\n"
       "  AttrSpec 4..5\n"
       "    AttrName 4..5\n"
       "      Identifier 4..5\n"
       "end 5\n"},
      {"attribute_instance_vec", "(* \\esc = 1 *)",
       "AttributeInstance 0..14\n"
       "  AttrSpec 3..11\n"
       "    AttrName 3..8\n"
       "      Identifier 3..8\n"
       "    ConstantExpression 10..11\n"
       "end 7\n"},
      {"attribute_instance_vec", "(* a *) (* b *)",
       "AttributeInstance 0..7\n"
       "  AttrSpec 3..4\n"
       "    AttrName 3..4\n"
       "      Identifier 3..4\n"
       "AttributeInstance 8..15\n"
       "  AttrSpec 11..12\n"
       "    AttrName 11..12\n"
       "      Identifier 11..12\n"
       "end 10\n"},
      // A nested instance after an operator closes with its own pair.
      {"attribute_instance_vec", "(* a = 1 + (* b = 2 *) 3 *)",
       "AttributeInstance 0..27\n"
       "  AttrSpec 3..24\n"
       "    AttrName 3..4\n"
       "      Identifier 3..4\n"
       "    ConstantExpression 7..24\n"
       "end 16\n"},
      {"attribute_instance_vec", "(* a = (2 * 3) *)",
       "AttributeInstance 0..17\n"
       "  AttrSpec 3..14\n"
       "    AttrName 3..4\n"
       "      Identifier 3..4\n"
       "    ConstantExpression 7..14\n"
       "end 11\n"},
      {"expression", "- (* x *) a",
       "Expression 0..11\n"
       "end 7\n"},
      {"expression", "a * (* x *) b",
       "Expression 0..13\n"
       "end 8\n"},
      {"attr_spec", "w = 4",
       "AttrSpec 0..5\n"
       "  AttrName 0..1\n"
       "    Identifier 0..1\n"
       "  ConstantExpression 4..5\n"
       "end 3\n"},
  };
  // Trees are cut below expressions and identifiers, so `2 * b` shows only as a
  // ConstantExpression, but `end` still counts the hidden tokens: the nested case ends at 16 with
  // the inner instance's seven included.
  check_cases(cases);
}

TEST(Attributes, NotInstances) {
  // The list is empty; the noted error says why.
  EXPECT_EQ(run("attribute_instance_vec", "(* *)"), "end 0\n");
  // The opening pair has matched by now, so the error stands at the second `*`, where a name is
  // due.
  EXPECT_EQ(noted("attribute_instance_vec", "(* *)"), "error * 3..4 <an identifier>");
  // The single `*` is used up by the opening pair and cannot also serve the closing one.
  EXPECT_EQ(noted("attribute_instance_vec", "(*)"), "error ) 2..3 <an identifier>");
  EXPECT_EQ(noted("attribute_instance_vec", "(* module *)"), "error module 3..9 <an identifier>");
  EXPECT_EQ(noted("attribute_instance_vec", "x"), "error identifier 'x' 0..1 `(`");
  // After a bare name three continuations are open: a value, another spec or the closing pair. All
  // three are listed at the same token.
  EXPECT_EQ(noted("attribute_instance_vec", "(* a x"), "error identifier 'x' 5..6 `=` `a comma` `*`");
  // A failed value leaves the instance expecting `*` at the `=`.
  EXPECT_EQ(own_failure("attribute_instance", "(* a = *)"), "error = 5..6 `*`");
  EXPECT_EQ(own_failure("attribute_instance", "x"), "error identifier 'x' 0..1 `(`");
  // The `(` alone matches, so the failure moves on to the second token of the opening pair.
  EXPECT_EQ(own_failure("attribute_instance", "(x"), "error identifier 'x' 1..2 `*`");
}

// The empty middle part makes the innermost value read `1 + 2`; each outer value has a complete
// instance between its `+` and its own `2`.
TEST(Attributes, DeepNesting) {
  // Each value holds the next instance after its operator: (* a = 1 + (* ... *) 2 *).
  expect_depth_handled("attribute_instance_vec", "(* a = 1 + ", "", " 2 *)");
}

}  // namespace
