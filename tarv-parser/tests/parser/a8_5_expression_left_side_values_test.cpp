// Left-side values: the selection form with its prefixes, the braced form,
// the streaming form, and the failures of the braced forms.
#include <gtest/gtest.h>

#include "calls_test_support.hpp"

namespace {

using namespace calls_test;

// The selection form is an optional prefix, a name and a select, and the select node appears even
// when empty. The prefix rule offers a handle or a package scope, so `p::` is a PackageScope here,
// where the primary rule makes it a class scope. Dots without a handle belong to the name: `a.b.c`
// is one HierarchicalIdentifier 0..5 with an empty Select. `T'{a, b}` gives just the variable `T`
// and stops after one token.
TEST(LeftSideValues, Forms) {
  // Elements of the braced form are complete left-side values, so `{a, {b, c}}` holds a second
  // NestedVariableLvalue at 4..10, and one element is enough. `{>>{a, b}}` opens with the same
  // brace but becomes a StreamingConcatenation, whose operands are Expressions and not
  // VariableLvalues. The net rules mirror the variable ones with constant selects, so `n[1]` holds
  // a ConstantExpression.
  const Case cases[] = {
      {"variable_lvalue", "a[3]",
       "VariableLvalue 0..4\n"
       "  SelectionVariableLvalue 0..4\n"
       "    HierarchicalVariableIdentifier 0..1\n"
       "      HierarchicalIdentifier 0..1\n"
       "    Select 1..4\n"
       "      BitSelect 1..4\n"
       "        Expression 2..3\n"
       "end 4\n"},
      {"variable_lvalue", "p::v",
       "VariableLvalue 0..4\n"
       "  SelectionVariableLvalue 0..4\n"
       "    ImplicitClassHandleOrPackageScope 0..3\n"
       "      PackageScope 0..3\n"
       "        PackageIdentifier 0..1\n"
       "          Identifier 0..1\n"
       "    HierarchicalVariableIdentifier 3..4\n"
       "      HierarchicalIdentifier 3..4\n"
       "    Select :0..0\n"
       "      BitSelect :0..0\n"
       "end 3\n"},
      {"variable_lvalue", "this.x",
       "VariableLvalue 0..6\n"
       "  SelectionVariableLvalue 0..6\n"
       "    ImplicitClassHandleOrPackageScope 0..5\n"
       "      ImplicitClassHandle 0..4\n"
       "    HierarchicalVariableIdentifier 5..6\n"
       "      HierarchicalIdentifier 5..6\n"
       "    Select :0..0\n"
       "      BitSelect :0..0\n"
       "end 3\n"},
      {"variable_lvalue", "a.b.c",
       "VariableLvalue 0..5\n"
       "  SelectionVariableLvalue 0..5\n"
       "    HierarchicalVariableIdentifier 0..5\n"
       "      HierarchicalIdentifier 0..5\n"
       "    Select :0..0\n"
       "      BitSelect :0..0\n"
       "end 5\n"},
      {"variable_lvalue", "{a, b[1], c}",
       "VariableLvalue 0..12\n"
       "  NestedVariableLvalue 0..12\n"
       "    VariableLvalue 1..2\n"
       "      SelectionVariableLvalue 1..2\n"
       "        HierarchicalVariableIdentifier 1..2\n"
       "          HierarchicalIdentifier 1..2\n"
       "        Select :0..0\n"
       "          BitSelect :0..0\n"
       "    VariableLvalue 4..8\n"
       "      SelectionVariableLvalue 4..8\n"
       "        HierarchicalVariableIdentifier 4..5\n"
       "          HierarchicalIdentifier 4..5\n"
       "        Select 5..8\n"
       "          BitSelect 5..8\n"
       "            Expression 6..7\n"
       "    VariableLvalue 10..11\n"
       "      SelectionVariableLvalue 10..11\n"
       "        HierarchicalVariableIdentifier 10..11\n"
       "          HierarchicalIdentifier 10..11\n"
       "        Select :0..0\n"
       "          BitSelect :0..0\n"
       "end 10\n"},
      {"variable_lvalue", "{a}",
       "VariableLvalue 0..3\n"
       "  NestedVariableLvalue 0..3\n"
       "    VariableLvalue 1..2\n"
       "      SelectionVariableLvalue 1..2\n"
       "        HierarchicalVariableIdentifier 1..2\n"
       "          HierarchicalIdentifier 1..2\n"
       "        Select :0..0\n"
       "          BitSelect :0..0\n"
       "end 3\n"},
      {"variable_lvalue", "{a, {b, c}}",
       "VariableLvalue 0..11\n"
       "  NestedVariableLvalue 0..11\n"
       "    VariableLvalue 1..2\n"
       "      SelectionVariableLvalue 1..2\n"
       "        HierarchicalVariableIdentifier 1..2\n"
       "          HierarchicalIdentifier 1..2\n"
       "        Select :0..0\n"
       "          BitSelect :0..0\n"
       "    VariableLvalue 4..10\n"
       "      NestedVariableLvalue 4..10\n"
       "        VariableLvalue 5..6\n"
       "          SelectionVariableLvalue 5..6\n"
       "            HierarchicalVariableIdentifier 5..6\n"
       "              HierarchicalIdentifier 5..6\n"
       "            Select :0..0\n"
       "              BitSelect :0..0\n"
       "        VariableLvalue 8..9\n"
       "          SelectionVariableLvalue 8..9\n"
       "            HierarchicalVariableIdentifier 8..9\n"
       "              HierarchicalIdentifier 8..9\n"
       "            Select :0..0\n"
       "              BitSelect :0..0\n"
       "end 9\n"},
      {"variable_lvalue", "{>>{a, b}}",
       "VariableLvalue 0..10\n"
       "  StreamingConcatenation 0..10\n"
       "    StreamOperator 1..3\n"
       "    StreamConcatenation 3..9\n"
       "      StreamExpression 4..5\n"
       "        Expression 4..5\n"
       "      StreamExpression 7..8\n"
       "        Expression 7..8\n"
       "end 8\n"},
      {"variable_lvalue", "T'{a, b}",
       "VariableLvalue 0..1\n"
       "  SelectionVariableLvalue 0..1\n"
       "    HierarchicalVariableIdentifier 0..1\n"
       "      HierarchicalIdentifier 0..1\n"
       "    Select :0..0\n"
       "      BitSelect :0..0\n"
       "end 1\n"},
      {"net_lvalue", "n[1]",
       "NetLvalue 0..4\n"
       "  SelectionNetLvalue 0..4\n"
       "    PsOrHierarchicalNetIdentifier 0..1\n"
       "      HierarchicalNetIdentifier 0..1\n"
       "        HierarchicalIdentifier 0..1\n"
       "    ConstantSelect 1..4\n"
       "      ConstantBitSelect 1..4\n"
       "        ConstantExpression 2..3\n"
       "end 4\n"},
      {"net_lvalue", "{n, m}",
       "NetLvalue 0..6\n"
       "  NestedNetLvalue 0..6\n"
       "    NetLvalue 1..2\n"
       "      SelectionNetLvalue 1..2\n"
       "        PsOrHierarchicalNetIdentifier 1..2\n"
       "          HierarchicalNetIdentifier 1..2\n"
       "            HierarchicalIdentifier 1..2\n"
       "        ConstantSelect :0..0\n"
       "          ConstantBitSelect :0..0\n"
       "    NetLvalue 4..5\n"
       "      SelectionNetLvalue 4..5\n"
       "        PsOrHierarchicalNetIdentifier 4..5\n"
       "          HierarchicalNetIdentifier 4..5\n"
       "            HierarchicalIdentifier 4..5\n"
       "        ConstantSelect :0..0\n"
       "          ConstantBitSelect :0..0\n"
       "end 5\n"},
      {"nonrange_variable_lvalue", "a[1]",
       "NonrangeVariableLvalue 0..4\n"
       "  HierarchicalVariableIdentifier 0..1\n"
       "    HierarchicalIdentifier 0..1\n"
       "  NonrangeSelect 1..4\n"
       "    BitSelect 1..4\n"
       "      Expression 2..3\n"
       "end 4\n"},
      {"implicit_class_handle_or_package_scope", "super.",
       "ImplicitClassHandleOrPackageScope 0..6\n"
       "  ImplicitClassHandle 0..5\n"
       "end 2\n"},
      {"expression", "a++",
       "Expression 0..3\n"
       "end 2\n"},
  };
  // These trees print Expression, ConstantExpression and HierarchicalIdentifier as leaves, which
  // is why `a++` shows a single line and the dotted name has no Identifier beneath it.
  check_cases(cases);
  // Both sources start with `{`, so the variant proves which braced form was taken: 3 for
  // streaming, 1 for the nested list.
  EXPECT_EQ(variant_at("variable_lvalue", "{>>{a}}", {}), 3);
  EXPECT_EQ(variant_at("variable_lvalue", "{a}", {}), 1);
  // Path {0, 0} goes through the selection form to its prefix, where 1 is a package scope and 0 a
  // class handle. It relies on a prefix being present; without one, the first child of the
  // selection form is the name.
  EXPECT_EQ(variant_at("variable_lvalue", "p::v", {0, 0}), 1);
  EXPECT_EQ(variant_at("variable_lvalue", "this.x", {0, 0}), 0);
  // The match succeeds, yet a failure from an optional piece that was tried stays noted. Only its
  // `error ` start is pinned, so the expectation list may change without breaking this check.
  EXPECT_EQ(noted("variable_lvalue", "a.b.c").rfind("error ", 0), 0u);
}

// The reported error is the one farthest into the input, with the expectations at that token
// joined. For `this` the handle is read and the missing `.` at 4..4 outranks whatever the other
// forms wanted at the start. For `{}` the variable list includes `>>` and `<<`, since the
// streaming form also got past the brace; the net list has neither these nor `this` and `super`.
TEST(LeftSideValues, Failures) {
  // Every form fails; the braced form's failure stands where `}` was wanted.
  const Case cases[] = {
      {"variable_lvalue", "{a, }",
       "error } 4..5 `this` `super` `this` <an identifier> `$unit` `$root` <an identifier> <an identifier> `{` `{`"},
      {"variable_lvalue", "{}",
       "error } 1..2 <an identifier> `{` `{` `>>` `<<` `this` `super` `this` <an identifier> `$unit` `$root` <an identifier>"},
      {"net_lvalue", "{}",
       "error } 1..2 <an identifier> `{` <an identifier> `$unit` `$root` <an identifier>"},
      {"variable_lvalue", "this",
       "error <eoi> 4..4 `.`"},
  };
  check_cases(cases);
  // The same source gives two errors. After `a`, the comma is tried, but `}` at 4..5 starts no
  // value, and that deeper failure is the one the table expects. The list then gives the comma
  // back and ends after `a`, so the rule's own failure is the missing `}` at the comma, 2..3.
  EXPECT_EQ(own_failure("variable_lvalue", "{a, }"), "error a comma 2..3 `}`");
}

// Left-side values contain themselves, so each brace level adds another round of the same rules,
// and long runs of braces must not exhaust the stack.
TEST(LeftSideValues, DeepNesting) {
  // Joined in order, the three texts make `{a}`, with one closing text for each opening one. The
  // nesting sits in the first element of the list.
  expect_depth_handled("variable_lvalue", "{", "a", "}");
  // Here the joined texts make `{n, m}`, so the nesting goes through the element after the comma
  // and covers the repeated part of the list as well as its head.
  expect_depth_handled("net_lvalue", "{n, ", "m", "}");
}

}  // namespace
