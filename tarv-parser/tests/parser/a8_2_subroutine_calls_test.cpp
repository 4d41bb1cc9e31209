// Subroutine calls: the try order of the kinds of call, task and function
// calls by name, argument lists, system calls and randomize calls, and the
// calls' place in primaries and constant primaries.
#include <gtest/gtest.h>

#include <random>

#include "calls_test_support.hpp"

namespace {

using namespace calls_test;

// Each case runs one rule on a source text and compares the dumped tree, then separate checks
// cover what a tree cannot show: which alternative matched and which failures were noted along the
// way. A rule may succeed on just the front of its input, so a case whose arguments are malformed
// still expects a tree, only a shorter one.
TEST(SubroutineCalls, Kinds) {
  // Spans are half-open character offsets, while `end` counts the tokens consumed. For `f (* a *)
  // (1)` it is 9, because `(*` and `*)` count as two tokens each. For `f(1 2)` the whole
  // parenthesised part is given back, leaving the bare name and `end 1`. With `std::randomize(x)`
  // the prefix belongs to SubroutineCall 0..17, and RandomizeCall starts only at 5.
  const Case cases[] = {
      {"subroutine_call", "randomize()",
       "SubroutineCall 0..11\n"
       "  RandomizeCall 0..11\n"
       "end 3\n"},
      {"subroutine_call", "std::randomize(x)",
       "SubroutineCall 0..17\n"
       "  RandomizeCall 5..17\n"
       "    VariableIdentifierListOrNull 15..16\n"
       "      VariableIdentifierList 15..16\n"
       "        VariableIdentifier 15..16\n"
       "          Identifier 15..16\n"
       "end 6\n"},
      {"subroutine_call", "f",
       "SubroutineCall 0..1\n"
       "  TfCall 0..1\n"
       "    PsOrHierarchicalTfIdentifier 0..1\n"
       "      HierarchicalTfIdentifier 0..1\n"
       "        HierarchicalIdentifier 0..1\n"
       "end 1\n"},
      {"subroutine_call", "f(1, 2)",
       "SubroutineCall 0..7\n"
       "  TfCall 0..7\n"
       "    PsOrHierarchicalTfIdentifier 0..1\n"
       "      HierarchicalTfIdentifier 0..1\n"
       "        HierarchicalIdentifier 0..1\n"
       "    ListOfArguments 2..6\n"
       "      Expression 2..3\n"
       "      Expression 5..6\n"
       "end 6\n"},
      {"subroutine_call", "f (* a *) (1)",
       "SubroutineCall 0..13\n"
       "  TfCall 0..13\n"
       "    PsOrHierarchicalTfIdentifier 0..1\n"
       "      HierarchicalTfIdentifier 0..1\n"
       "        HierarchicalIdentifier 0..1\n"
       "    AttributeInstance 2..9\n"
       "      AttrSpec 5..6\n"
       "        AttrName 5..6\n"
       "          Identifier 5..6\n"
       "    ListOfArguments 11..12\n"
       "      Expression 11..12\n"
       "end 9\n"},
      {"subroutine_call", "f(1 2)",
       "SubroutineCall 0..1\n"
       "  TfCall 0..1\n"
       "    PsOrHierarchicalTfIdentifier 0..1\n"
       "      HierarchicalTfIdentifier 0..1\n"
       "        HierarchicalIdentifier 0..1\n"
       "end 1\n"},
      {"subroutine_call", "$display(\"x\")",
       "SubroutineCall 0..13\n"
       "  SystemTfCall 0..13\n"
       "    SystemTfIdentifier 0..8\n"
       "    ListOfArguments 9..12\n"
       "      Expression 9..12\n"
       "end 4\n"},
      {"constant_function_call", "f",
       "ConstantFunctionCall 0..1\n"
       "  FunctionSubroutineCall 0..1\n"
       "    SubroutineCall 0..1\n"
       "      TfCall 0..1\n"
       "        PsOrHierarchicalTfIdentifier 0..1\n"
       "          HierarchicalTfIdentifier 0..1\n"
       "            HierarchicalIdentifier 0..1\n"
       "end 1\n"},
      {"primary", "f(a)",
       "Primary 0..4\n"
       "  FunctionSubroutineCall 0..4\n"
       "    SubroutineCall 0..4\n"
       "      TfCall 0..4\n"
       "        PsOrHierarchicalTfIdentifier 0..1\n"
       "          HierarchicalTfIdentifier 0..1\n"
       "            HierarchicalIdentifier 0..1\n"
       "        ListOfArguments 2..3\n"
       "          Expression 2..3\n"
       "end 4\n"},
      {"constant_primary", "N",
       "ConstantPrimary 0..1\n"
       "end 1\n"},
  };
  check_cases(cases);
  // The variant number names the alternative, not its place in the try order: the `randomize` form
  // is tried first and still reports 3. A call by name reports 0, a system call 1 and a dotted
  // call 2.
  EXPECT_EQ(variant_at("subroutine_call", "randomize()", {}), 3);
  EXPECT_EQ(variant_at("subroutine_call", "a.b(1)", {}), 2);
  EXPECT_EQ(variant_at("subroutine_call", "f(1)", {}), 0);
  EXPECT_EQ(variant_at("subroutine_call", "$display(\"x\")", {}), 1);
  // The dump of a lone `N` shows no child below ConstantPrimary, so only this number pins which
  // alternative took the name.
  EXPECT_EQ(variant_at("constant_primary", "N", {}), 9);
  // At the end of input the noted errors there win over the `std` noted at `f`.
  EXPECT_EQ(noted("subroutine_call", "f"),
            "error <eoi> 1..1 `::` `::` `::` `::` `[` `.` `.` `.` `[` `[` `[` `.` `(` `(`");
  // `std` `::` before anything but `randomize` fails the first alternative
  // there; `std` starts no other kind of call.
  EXPECT_EQ(own_failure("subroutine_call", "std::f").rfind("error identifier 'f' 5..6 `randomize`", 0), 0u);
}

// Omitted arguments leave no node, so their position can be told only from the spans. `f(a, , c)`
// yields two Expressions, at 2..3 and 7..8, and `f(a, )` yields one inside a list that reaches 4
// to include the comma. Likewise `.y()` gives an Identifier with no Expression after it. Code that
// pairs arguments with parameters cannot simply count children.
TEST(SubroutineCalls, ArgumentLists) {
  const Case cases[] = {
      {"tf_call", "f()",
       "TfCall 0..3\n"
       "  PsOrHierarchicalTfIdentifier 0..1\n"
       "    HierarchicalTfIdentifier 0..1\n"
       "      HierarchicalIdentifier 0..1\n"
       "  ListOfArguments :0..0\n"
       "end 3\n"},
      {"tf_call", "f(a, , c)",
       "TfCall 0..9\n"
       "  PsOrHierarchicalTfIdentifier 0..1\n"
       "    HierarchicalTfIdentifier 0..1\n"
       "      HierarchicalIdentifier 0..1\n"
       "  ListOfArguments 2..8\n"
       "    Expression 2..3\n"
       "    Expression 7..8\n"
       "end 7\n"},
      {"tf_call", "f(, b)",
       "TfCall 0..6\n"
       "  PsOrHierarchicalTfIdentifier 0..1\n"
       "    HierarchicalTfIdentifier 0..1\n"
       "      HierarchicalIdentifier 0..1\n"
       "  ListOfArguments 2..5\n"
       "    Expression 4..5\n"
       "end 5\n"},
      {"tf_call", "f(a, )",
       "TfCall 0..6\n"
       "  PsOrHierarchicalTfIdentifier 0..1\n"
       "    HierarchicalTfIdentifier 0..1\n"
       "      HierarchicalIdentifier 0..1\n"
       "  ListOfArguments 2..4\n"
       "    Expression 2..3\n"
       "end 5\n"},
      {"tf_call", "f(.x(1), .y())",
       "TfCall 0..14\n"
       "  PsOrHierarchicalTfIdentifier 0..1\n"
       "    HierarchicalTfIdentifier 0..1\n"
       "      HierarchicalIdentifier 0..1\n"
       "  ListOfArguments 2..13\n"
       "    Identifier 3..4\n"
       "    Expression 5..6\n"
       "    Identifier 10..11\n"
       "end 13\n"},
      {"tf_call", "f(a, .x(1))",
       "TfCall 0..11\n"
       "  PsOrHierarchicalTfIdentifier 0..1\n"
       "    HierarchicalTfIdentifier 0..1\n"
       "      HierarchicalIdentifier 0..1\n"
       "  ListOfArguments 2..10\n"
       "    Expression 2..3\n"
       "    Identifier 6..7\n"
       "    Expression 8..9\n"
       "end 10\n"},
      {"tf_call", "f(, .x(1))",
       "TfCall 0..10\n"
       "  PsOrHierarchicalTfIdentifier 0..1\n"
       "    HierarchicalTfIdentifier 0..1\n"
       "      HierarchicalIdentifier 0..1\n"
       "  ListOfArguments 2..9\n"
       "    Identifier 5..6\n"
       "    Expression 7..8\n"
       "end 9\n"},
      {"tf_call", "f(.x(1), b)",
       "TfCall 0..1\n"
       "  PsOrHierarchicalTfIdentifier 0..1\n"
       "    HierarchicalTfIdentifier 0..1\n"
       "      HierarchicalIdentifier 0..1\n"
       "end 1\n"},
      {"tf_call", "f(.x)",
       "TfCall 0..1\n"
       "  PsOrHierarchicalTfIdentifier 0..1\n"
       "    HierarchicalTfIdentifier 0..1\n"
       "      HierarchicalIdentifier 0..1\n"
       "end 1\n"},
      {"tf_call", "f(a b)",
       "TfCall 0..1\n"
       "  PsOrHierarchicalTfIdentifier 0..1\n"
       "    HierarchicalTfIdentifier 0..1\n"
       "      HierarchicalIdentifier 0..1\n"
       "end 1\n"},
  };
  check_cases(cases);
  // A list that opens with a named argument is variant 1. One that opens with a positional
  // argument is variant 0, even when named arguments follow.
  EXPECT_EQ(variant_at("list_of_arguments", ".x(1), .y()", {}), 1);
  EXPECT_EQ(variant_at("list_of_arguments", "a, .x(1)", {}), 0);
  // Once a named argument has been read, only further named ones may follow, so after the comma
  // the parser wants `.` and nothing else. The call itself still succeeds as plain `f`, which is
  // why the failure has to be read from the noted errors.
  EXPECT_EQ(noted("tf_call", "f(.x(1), b)"), "error identifier 'b' 9..10 `.`");
  EXPECT_EQ(noted("tf_call", "f(.x)").rfind("error . 2..3", 0), 0u);
  EXPECT_EQ(noted("tf_call", "f(a b)").rfind("error identifier 'b' 4..5", 0), 0u);
  // The list rule can match without taking a token, which is how `f()` gets a ListOfArguments with
  // the empty span `:0..0` instead of an error.
  EXPECT_EQ(own_failure("list_of_arguments", ")"), "ok");
}

// The argument part is optional: `$time` ends after one token, while `$display()` consumes three
// and keeps an empty list node. `$cast` and `$bits` go through the same form as other system
// names, so the `T` in `$bits(T)` is dumped as an Expression.
TEST(SubroutineCalls, SystemCalls) {
  const Case cases[] = {
      {"system_tf_call", "$time",
       "SystemTfCall 0..5\n"
       "  SystemTfIdentifier 0..5\n"
       "end 1\n"},
      {"system_tf_call", "$display(\"a\", b)",
       "SystemTfCall 0..16\n"
       "  SystemTfIdentifier 0..8\n"
       "  ListOfArguments 9..15\n"
       "    Expression 9..12\n"
       "    Expression 14..15\n"
       "end 6\n"},
      {"system_tf_call", "$display()",
       "SystemTfCall 0..10\n"
       "  SystemTfIdentifier 0..8\n"
       "  ListOfArguments :0..0\n"
       "end 3\n"},
      {"system_tf_call", "$cast(x, y)",
       "SystemTfCall 0..11\n"
       "  SystemTfIdentifier 0..5\n"
       "  ListOfArguments 6..10\n"
       "    Expression 6..7\n"
       "    Expression 9..10\n"
       "end 6\n"},
      {"system_tf_call", "$bits(T)",
       "SystemTfCall 0..8\n"
       "  SystemTfIdentifier 0..5\n"
       "  ListOfArguments 6..7\n"
       "    Expression 6..7\n"
       "end 4\n"},
  };
  check_cases(cases);
  // The parse succeeds at `$time`, yet the attempt to read arguments leaves `(` noted at the
  // semicolon.
  EXPECT_EQ(noted("system_tf_call", "$time ;"), "error ; 6..7 `(`");
  // Not a system name: every form fails at the same token.
  EXPECT_EQ(own_failure("system_tf_call", "x"),
            "error identifier 'x' 0..1 `$fatal` `$error` `$warning` `$info` <a system tf identifier>"
            " `$fatal` `$error` `$warning` `$info` <a system tf identifier>"
            " `$fatal` `$error` `$warning` `$info` <a system tf identifier>");
}

// Whatever follows the keyword is optional and is taken as a whole or not at all. `randomize(a,)`,
// `randomize(this)` and `randomize with x` therefore all fall back to the bare keyword with `end
// 1`. `null` leaves VariableIdentifierListOrNull without children, whereas names add a
// VariableIdentifierList below it.
TEST(SubroutineCalls, Randomize) {
  const Case cases[] = {
      {"randomize_call", "randomize",
       "RandomizeCall 0..9\n"
       "end 1\n"},
      {"randomize_call", "randomize()",
       "RandomizeCall 0..11\n"
       "end 3\n"},
      {"randomize_call", "randomize(null)",
       "RandomizeCall 0..15\n"
       "  VariableIdentifierListOrNull 10..14\n"
       "end 4\n"},
      {"randomize_call", "randomize(a, b)",
       "RandomizeCall 0..15\n"
       "  VariableIdentifierListOrNull 10..14\n"
       "    VariableIdentifierList 10..14\n"
       "      VariableIdentifier 10..11\n"
       "        Identifier 10..11\n"
       "      VariableIdentifier 13..14\n"
       "        Identifier 13..14\n"
       "end 6\n"},
      {"randomize_call", "randomize(a,)",
       "RandomizeCall 0..9\n"
       "end 1\n"},
      {"randomize_call", "randomize with x",
       "RandomizeCall 0..9\n"
       "end 1\n"},
      {"randomize_call", "randomize (* a *) (b)",
       "RandomizeCall 0..21\n"
       "  AttributeInstance 10..17\n"
       "    AttrSpec 13..14\n"
       "      AttrName 13..14\n"
       "        Identifier 13..14\n"
       "  VariableIdentifierListOrNull 19..20\n"
       "    VariableIdentifierList 19..20\n"
       "      VariableIdentifier 19..20\n"
       "        Identifier 19..20\n"
       "end 9\n"},
      {"randomize_call", "randomize(this)",
       "RandomizeCall 0..9\n"
       "end 1\n"},
      {"identifier_list", "x, y",
       "IdentifierList 0..4\n"
       "  Identifier 0..1\n"
       "  Identifier 3..4\n"
       "end 3\n"},
  };
  check_cases(cases);
  // The path `{0}` steps to the first child of the root, here VariableIdentifierListOrNull. Its
  // variant 1 stands for `null`, which the dump shows only as a node with nothing inside.
  EXPECT_EQ(variant_at("randomize_call", "randomize(null)", {0}), 1);
  // The `with` was read before the attempt broke off, so the noted failure lies at `x`, two tokens
  // in, although the accepted call ends after the first token.
  EXPECT_EQ(noted("randomize_call", "randomize with x"), "error identifier 'x' 15..16 `(`");
  EXPECT_EQ(own_failure("randomize_call", "x"), "error identifier 'x' 0..1 `randomize`");
}

// The arguments are an opening piece, a core and a closing piece: two levels of the first line
// read `f(f(a))`. The `$f` line puts a second argument after the nested one, so each level still
// has input to parse once the inner call returns.
TEST(SubroutineCalls, DeepNesting) {
  expect_depth_handled("expression", "f(", "a", ")");
  expect_depth_handled("expression", "$f(", "a", ", 1)");
  expect_depth_handled("constant_expression", "f(", "1", ")");
}

// Random token soup: memoised and unmemoised parses, and the fast and exact
// passes, must give one answer, and nothing may fail internally.
TEST(SubroutineCalls, RandomInputAgreesAcrossModes) {
  // The checks below search the result for marker words, and a result may quote tokens, so no
  // entry here may contain `disagree`, `memo changes` or `internal`.
  const char* vocabulary[] = {"a", "b", "f", "m", "x", "(", ")", "{", "}", "[", "]", ",", ".", "*", "+", "-",
                              "=", "1", "8", ">>", "<<", "with", "randomize", "null", "this", "super", "$",
                              "$f", "$root", "std", "::", ":", "+:", "unique", "and", "\"s\"", ";", "++", "'"};
  const char* rules[] = {"expression", "constant_expression", "subroutine_call", "variable_lvalue", "net_lvalue",
                         "attribute_instance_vec", "streaming_concatenation", "module_path_expression"};
  // The fixed seed makes a failing input come back on the next run. The engine's sequence is fixed
  // by the C++ standard but the distributions' mapping is not, so another standard library may
  // draw other inputs.
  std::mt19937 rng(20260101);
  // Both bounds are inclusive, hence the `- 1`: with 39 words the index runs from 0 to 38.
  std::uniform_int_distribution<std::size_t> word(0, std::size(vocabulary) - 1);
  std::uniform_int_distribution<int> length(1, 14);
  for (int i = 0; i < 1500; ++i) {
    std::string src;
    // The length is drawn once per source, in the loop's initialiser. The space after each word
    // keeps neighbours apart; without it `+` followed by `+` would read as the single token `++`.
    for (int n = length(rng); n > 0; --n) src += std::string(vocabulary[word(rng)]) + " ";
    for (const char* rule : rules) {
      const std::string got = run(rule, src);
      // An ordinary syntax error is an acceptable result for random input. Only the markers for
      // differing passes, memo-dependent answers and internal failures count against a rule.
      EXPECT_EQ(got.find("disagree"), std::string::npos) << rule << " on " << src << ":\n" << got;
      EXPECT_EQ(got.find("memo changes"), std::string::npos) << rule << " on " << src << ":\n" << got;
      EXPECT_EQ(got.find("internal"), std::string::npos) << rule << " on " << src << ":\n" << got;
    }
  }
}

}  // namespace
