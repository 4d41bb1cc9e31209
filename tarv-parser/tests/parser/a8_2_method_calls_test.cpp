// Method calls: where the root ends and the method begins, the roots that are
// keywords, literals, concatenations and parenthesised expressions, and the
// bodies: array manipulation calls with arguments and `with`, randomize.
#include <gtest/gtest.h>

#include "calls_test_support.hpp"

namespace {

using namespace calls_test;

TEST(MethodCalls, Roots) {
  // How a dotted root is split depends on where the index stands. In a[1].b.m() the indexed part
  // is followed by another name of the root, and the whole of a[1].b is the
  // HierarchicalIdentifier. In a.b[2].m() the index comes last, so the identifier is only a, and
  // the Select takes the member b with its index. With a.b[1].c.m() the Select holds two members,
  // and the one without an index still gets an empty BitSelect.
  const Case cases[] = {
      {"method_call", "a.m(1)",
       "MethodCall 0..6\n"
       "  MethodCallRoot 0..1\n"
       "    Primary 0..1\n"
       "      HierarchicalIdentifier 0..1\n"
       "      Select :0..0\n"
       "        BitSelect :0..0\n"
       "  MethodCallBody 2..6\n"
       "    BuiltInMethodCall 2..6\n"
       "      ArrayManipulationCall 2..6\n"
       "        ArrayMethodName 2..3\n"
       "          MethodIdentifier 2..3\n"
       "            Identifier 2..3\n"
       "        ListOfArguments 4..5\n"
       "          Expression 4..5\n"
       "end 6\n"},
      {"method_call", "a.b.c.m()",
       "MethodCall 0..9\n"
       "  MethodCallRoot 0..5\n"
       "    Primary 0..5\n"
       "      HierarchicalIdentifier 0..5\n"
       "      Select :0..0\n"
       "        BitSelect :0..0\n"
       "  MethodCallBody 6..9\n"
       "    BuiltInMethodCall 6..9\n"
       "      ArrayManipulationCall 6..9\n"
       "        ArrayMethodName 6..7\n"
       "          MethodIdentifier 6..7\n"
       "            Identifier 6..7\n"
       "        ListOfArguments :0..0\n"
       "end 9\n"},
      {"method_call", "a.b[2].m()",
       "MethodCall 0..10\n"
       "  MethodCallRoot 0..6\n"
       "    Primary 0..6\n"
       "      HierarchicalIdentifier 0..1\n"
       "      Select 1..6\n"
       "        MemberIdentifier 2..3\n"
       "          Identifier 2..3\n"
       "        BitSelect 3..6\n"
       "          Expression 4..5\n"
       "  MethodCallBody 7..10\n"
       "    BuiltInMethodCall 7..10\n"
       "      ArrayManipulationCall 7..10\n"
       "        ArrayMethodName 7..8\n"
       "          MethodIdentifier 7..8\n"
       "            Identifier 7..8\n"
       "        ListOfArguments :0..0\n"
       "end 10\n"},
      {"method_call", "a[1].b.m()",
       "MethodCall 0..10\n"
       "  MethodCallRoot 0..6\n"
       "    Primary 0..6\n"
       "      HierarchicalIdentifier 0..6\n"
       "      Select :0..0\n"
       "        BitSelect :0..0\n"
       "  MethodCallBody 7..10\n"
       "    BuiltInMethodCall 7..10\n"
       "      ArrayManipulationCall 7..10\n"
       "        ArrayMethodName 7..8\n"
       "          MethodIdentifier 7..8\n"
       "            Identifier 7..8\n"
       "        ListOfArguments :0..0\n"
       "end 10\n"},
      {"method_call", "a.b[1].c.m()",
       "MethodCall 0..12\n"
       "  MethodCallRoot 0..8\n"
       "    Primary 0..8\n"
       "      HierarchicalIdentifier 0..1\n"
       "      Select 1..8\n"
       "        MemberIdentifier 2..3\n"
       "          Identifier 2..3\n"
       "        BitSelect 3..6\n"
       "          Expression 4..5\n"
       "        MemberIdentifier 7..8\n"
       "          Identifier 7..8\n"
       "        BitSelect :0..0\n"
       "  MethodCallBody 9..12\n"
       "    BuiltInMethodCall 9..12\n"
       "      ArrayManipulationCall 9..12\n"
       "        ArrayMethodName 9..10\n"
       "          MethodIdentifier 9..10\n"
       "            Identifier 9..10\n"
       "        ListOfArguments :0..0\n"
       "end 12\n"},
      {"method_call", "a[3].m",
       "MethodCall 0..6\n"
       "  MethodCallRoot 0..4\n"
       "    Primary 0..4\n"
       "      HierarchicalIdentifier 0..1\n"
       "      Select 1..4\n"
       "        BitSelect 1..4\n"
       "          Expression 2..3\n"
       "  MethodCallBody 5..6\n"
       "    BuiltInMethodCall 5..6\n"
       "      ArrayManipulationCall 5..6\n"
       "        ArrayMethodName 5..6\n"
       "          MethodIdentifier 5..6\n"
       "            Identifier 5..6\n"
       "end 6\n"},
      {"method_call", "$root.top.m()",
       "MethodCall 0..13\n"
       "  MethodCallRoot 0..9\n"
       "    Primary 0..9\n"
       "      HierarchicalIdentifier 0..9\n"
       "      Select :0..0\n"
       "        BitSelect :0..0\n"
       "  MethodCallBody 10..13\n"
       "    BuiltInMethodCall 10..13\n"
       "      ArrayManipulationCall 10..13\n"
       "        ArrayMethodName 10..11\n"
       "          MethodIdentifier 10..11\n"
       "            Identifier 10..11\n"
       "        ListOfArguments :0..0\n"
       "end 7\n"},
      {"method_call", "this.x.m();",
       "MethodCall 0..6\n"
       "  MethodCallRoot 0..4\n"
       "    Primary 0..4\n"
       "  MethodCallBody 5..6\n"
       "    BuiltInMethodCall 5..6\n"
       "      ArrayManipulationCall 5..6\n"
       "        ArrayMethodName 5..6\n"
       "          MethodIdentifier 5..6\n"
       "            Identifier 5..6\n"
       "end 3\n"},
      {"method_call", "super.m()",
       "MethodCall 0..9\n"
       "  MethodCallRoot 0..5\n"
       "    ImplicitClassHandle 0..5\n"
       "  MethodCallBody 6..9\n"
       "    BuiltInMethodCall 6..9\n"
       "      ArrayManipulationCall 6..9\n"
       "        ArrayMethodName 6..7\n"
       "          MethodIdentifier 6..7\n"
       "            Identifier 6..7\n"
       "        ListOfArguments :0..0\n"
       "end 5\n"},
      {"method_call", "{a, b}[1].m()",
       "MethodCall 0..13\n"
       "  MethodCallRoot 0..9\n"
       "    Primary 0..9\n"
       "      Concatenation 0..6\n"
       "        Expression 1..2\n"
       "        Expression 4..5\n"
       "      RangeExpression 7..8\n"
       "        Expression 7..8\n"
       "  MethodCallBody 10..13\n"
       "    BuiltInMethodCall 10..13\n"
       "      ArrayManipulationCall 10..13\n"
       "        ArrayMethodName 10..11\n"
       "          MethodIdentifier 10..11\n"
       "            Identifier 10..11\n"
       "        ListOfArguments :0..0\n"
       "end 12\n"},
      {"method_call", "\"s\".len()",
       "MethodCall 0..9\n"
       "  MethodCallRoot 0..3\n"
       "    Primary 0..3\n"
       "      PrimaryLiteral 0..3\n"
       "        StringLiteral 0..3\n"
       "          QuotedString 0..3\n"
       "  MethodCallBody 4..9\n"
       "    BuiltInMethodCall 4..9\n"
       "      ArrayManipulationCall 4..9\n"
       "        ArrayMethodName 4..7\n"
       "          MethodIdentifier 4..7\n"
       "            Identifier 4..7\n"
       "        ListOfArguments :0..0\n"
       "end 5\n"},
      {"method_call", "(a).m()",
       "MethodCall 0..7\n"
       "  MethodCallRoot 0..3\n"
       "    Primary 0..3\n"
       "      MintypmaxExpression 1..2\n"
       "        Expression 1..2\n"
       "  MethodCallBody 4..7\n"
       "    BuiltInMethodCall 4..7\n"
       "      ArrayManipulationCall 4..7\n"
       "        ArrayMethodName 4..5\n"
       "          MethodIdentifier 4..5\n"
       "            Identifier 4..5\n"
       "        ListOfArguments :0..0\n"
       "end 7\n"},
  };
  // The case starting with "this" consumes three tokens and leaves the rest: the keyword alone is
  // the root, so x is taken as the method and ".m();" remains for the caller. The "$root" case is
  // different, since there the keyword begins a hierarchical name and the root extends over top.
  check_cases(cases);
  // The path picks the root and then its Primary. Keywords such as "this" give a Primary without
  // children, so the tree alone could not tell "this", "null" and "$" apart, and the alternative
  // number is what separates them.
  EXPECT_EQ(variant_at("method_call", "this.m()", {0, 0}), 12);
  EXPECT_EQ(variant_at("method_call", "null.m()", {0, 0}), 14);
  EXPECT_EQ(variant_at("method_call", "$.m()", {0, 0}), 13);
  // The path is one step shorter here because "super" is not a Primary: the root itself takes its
  // second alternative, an ImplicitClassHandle.
  EXPECT_EQ(variant_at("method_call", "super.m()", {0}), 1);
  EXPECT_EQ(variant_at("method_call", "{a, b}[1].m()", {0, 0}), 3);
  EXPECT_EQ(variant_at("method_call", "(a).m()", {0, 0}), 7);
  // The name a is a valid root by itself, so the failure lies at the next token, where the dot is
  // required.
  EXPECT_EQ(own_failure("method_call", "a m()"), "error identifier 'm' 2..3 `.`");
}

// These trees vary the part after the dot. Arguments and the "with" expression are separate
// children of the ArrayManipulationCall: arr.sum with (item * 2) has only the Expression 14..22,
// while arr.find(x) with (x > 0) has a ListOfArguments before it. The parentheses are outside both
// children but inside the call. A method named by a keyword, such as unique, leaves
// ArrayMethodName without a MethodIdentifier child.
TEST(MethodCalls, Bodies) {
  // An attribute may stand between the method name and its arguments. The token count of 11 in
  // that case shows that its delimiters are consumed as separate parenthesis and star tokens:
  // three tokens for obj.m, five for the attribute and three for the argument list. The randomize
  // call becomes a RandomizeCall and ends after its parentheses at byte 15, so the "with" block
  // after it is not part of this tree.
  const Case cases[] = {
      {"method_call", "arr.sum()",
       "MethodCall 0..9\n"
       "  MethodCallRoot 0..3\n"
       "    Primary 0..3\n"
       "      HierarchicalIdentifier 0..3\n"
       "      Select :0..0\n"
       "        BitSelect :0..0\n"
       "  MethodCallBody 4..9\n"
       "    BuiltInMethodCall 4..9\n"
       "      ArrayManipulationCall 4..9\n"
       "        ArrayMethodName 4..7\n"
       "          MethodIdentifier 4..7\n"
       "            Identifier 4..7\n"
       "        ListOfArguments :0..0\n"
       "end 5\n"},
      {"method_call", "arr.sum with (item * 2)",
       "MethodCall 0..23\n"
       "  MethodCallRoot 0..3\n"
       "    Primary 0..3\n"
       "      HierarchicalIdentifier 0..3\n"
       "      Select :0..0\n"
       "        BitSelect :0..0\n"
       "  MethodCallBody 4..23\n"
       "    BuiltInMethodCall 4..23\n"
       "      ArrayManipulationCall 4..23\n"
       "        ArrayMethodName 4..7\n"
       "          MethodIdentifier 4..7\n"
       "            Identifier 4..7\n"
       "        Expression 14..22\n"
       "end 9\n"},
      {"method_call", "arr.find(x) with (x > 0)",
       "MethodCall 0..24\n"
       "  MethodCallRoot 0..3\n"
       "    Primary 0..3\n"
       "      HierarchicalIdentifier 0..3\n"
       "      Select :0..0\n"
       "        BitSelect :0..0\n"
       "  MethodCallBody 4..24\n"
       "    BuiltInMethodCall 4..24\n"
       "      ArrayManipulationCall 4..24\n"
       "        ArrayMethodName 4..8\n"
       "          MethodIdentifier 4..8\n"
       "            Identifier 4..8\n"
       "        ListOfArguments 9..10\n"
       "          Expression 9..10\n"
       "        Expression 18..23\n"
       "end 12\n"},
      {"method_call", "q.unique()",
       "MethodCall 0..10\n"
       "  MethodCallRoot 0..1\n"
       "    Primary 0..1\n"
       "      HierarchicalIdentifier 0..1\n"
       "      Select :0..0\n"
       "        BitSelect :0..0\n"
       "  MethodCallBody 2..10\n"
       "    BuiltInMethodCall 2..10\n"
       "      ArrayManipulationCall 2..10\n"
       "        ArrayMethodName 2..8\n"
       "        ListOfArguments :0..0\n"
       "end 5\n"},
      {"method_call", "obj.randomize() with { x < 4; }",
       "MethodCall 0..15\n"
       "  MethodCallRoot 0..3\n"
       "    Primary 0..3\n"
       "      HierarchicalIdentifier 0..3\n"
       "      Select :0..0\n"
       "        BitSelect :0..0\n"
       "  MethodCallBody 4..15\n"
       "    BuiltInMethodCall 4..15\n"
       "      RandomizeCall 4..15\n"
       "end 5\n"},
      {"method_call", "obj.m;",
       "MethodCall 0..5\n"
       "  MethodCallRoot 0..3\n"
       "    Primary 0..3\n"
       "      HierarchicalIdentifier 0..3\n"
       "      Select :0..0\n"
       "        BitSelect :0..0\n"
       "  MethodCallBody 4..5\n"
       "    BuiltInMethodCall 4..5\n"
       "      ArrayManipulationCall 4..5\n"
       "        ArrayMethodName 4..5\n"
       "          MethodIdentifier 4..5\n"
       "            Identifier 4..5\n"
       "end 3\n"},
      {"method_call", "obj.m (* a *) (1)",
       "MethodCall 0..17\n"
       "  MethodCallRoot 0..3\n"
       "    Primary 0..3\n"
       "      HierarchicalIdentifier 0..3\n"
       "      Select :0..0\n"
       "        BitSelect :0..0\n"
       "  MethodCallBody 4..17\n"
       "    BuiltInMethodCall 4..17\n"
       "      ArrayManipulationCall 4..17\n"
       "        ArrayMethodName 4..5\n"
       "          MethodIdentifier 4..5\n"
       "            Identifier 4..5\n"
       "        AttributeInstance 6..13\n"
       "          AttrSpec 9..10\n"
       "            AttrName 9..10\n"
       "              Identifier 9..10\n"
       "        ListOfArguments 15..16\n"
       "          Expression 15..16\n"
       "end 11\n"},
      {"method_call", "obj.m with x",
       "MethodCall 0..5\n"
       "  MethodCallRoot 0..3\n"
       "    Primary 0..3\n"
       "      HierarchicalIdentifier 0..3\n"
       "      Select :0..0\n"
       "        BitSelect :0..0\n"
       "  MethodCallBody 4..5\n"
       "    BuiltInMethodCall 4..5\n"
       "      ArrayManipulationCall 4..5\n"
       "        ArrayMethodName 4..5\n"
       "          MethodIdentifier 4..5\n"
       "            Identifier 4..5\n"
       "end 3\n"},
      {"method_call", "obj.m(1",
       "MethodCall 0..5\n"
       "  MethodCallRoot 0..3\n"
       "    Primary 0..3\n"
       "      HierarchicalIdentifier 0..3\n"
       "      Select :0..0\n"
       "        BitSelect :0..0\n"
       "  MethodCallBody 4..5\n"
       "    BuiltInMethodCall 4..5\n"
       "      ArrayManipulationCall 4..5\n"
       "        ArrayMethodName 4..5\n"
       "          MethodIdentifier 4..5\n"
       "            Identifier 4..5\n"
       "end 3\n"},
  };
  // A case can succeed without using all its input, which makes the "end" line essential. The
  // parts after the method name are optional and are given back whole when they do not complete:
  // "with x" lacks its parentheses and "(1" is never closed, so both calls shrink to obj.m, 0..5
  // with three tokens. Whoever called the rule then meets "with" or the open parenthesis as the
  // next token.
  check_cases(cases);
  // An empty path asks about the root node itself, here the MethodCallBody. A plain name with
  // arguments is taken as a built-in call, alternative 1, and not as a separate kind of call.
  EXPECT_EQ(variant_at("method_call_body", "m(1)", {}), 1);
  // One level down, the BuiltInMethodCall separates array manipulation, 0, from randomize, 1.
  EXPECT_EQ(variant_at("method_call_body", "m(1)", {0}), 0);
  EXPECT_EQ(variant_at("method_call_body", "randomize()", {0}), 1);
  // The four keyword names have alternatives of their own, numbered in the order in which the
  // failure message below lists them after the identifier.
  EXPECT_EQ(variant_at("array_method_name", "unique", {}), 1);
  EXPECT_EQ(variant_at("array_method_name", "and", {}), 2);
  EXPECT_EQ(variant_at("array_method_name", "or", {}), 3);
  EXPECT_EQ(variant_at("array_method_name", "xor", {}), 4);
  // What was accepted is listed in the order it was noted and repeats are kept, so the identifier
  // appears again after `randomize`. Trying the alternatives in another order, or removing
  // repeats, would change this text.
  EXPECT_EQ(own_failure("method_call_body", "("),
            "error ( 0..1 <an identifier> `unique` `and` `or` `xor` `randomize` <an identifier>");
  // The root's look-aheads noted further names at the same token.
  EXPECT_EQ(run("method_call", "a.("),
            "error ( 2..3 <an identifier> `unique` `and` `or` `xor` `randomize` <an identifier>"
            " <an identifier> <an identifier> <an identifier>");
}

// The nesting runs through the argument list, where each argument is itself a method call: two
// layers give a.m(a.m(x)). Finding the end of a root involves looking ahead, so this shape
// exercises that work again at each level.
TEST(MethodCalls, DeepNesting) {
  expect_depth_handled("expression", "a.m(", "x", ")");
  // The same input enters through the subroutine call rule, so the outermost call is reached
  // without passing through the expression rule first, although the arguments inside are still
  // expressions.
  expect_depth_handled("subroutine_call", "a.m(", "x", ")");
}

}  // namespace
