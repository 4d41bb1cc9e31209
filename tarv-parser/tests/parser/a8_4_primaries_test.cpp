// Primaries: the try order of the primary's alternatives and its guard,
// scopes and class qualifiers, literals and time literals, selects, and the
// constant and module-path primaries.
#include <gtest/gtest.h>

#include "grammar_test_support.hpp"

namespace {

using namespace grammar_test;

// A name yields a Select and a BitSelect even when no select follows, printed as `:0..0`. The
// handle covers just `this` (0..4), and the node around it takes the dot (0..5). A bare `this` has
// no dot to complete a scope, so it falls through to the keyword alternative. `local::` leaves no
// child of its own, which is why `local::x` shows an empty ClassQualifier, while in
// `local::this.x` the handle part starts at 7.
TEST(Primaries, NamesAndScopes) {
  const Case cases[] = {
      {"primary", "x ;", "Primary 0..1\n  HierarchicalIdentifier 0..1\n    Identifier 0..1\n  Select :0..0\n"
                         "    BitSelect :0..0\nend 1\n"},
      {"primary", "this.x",
       "Primary 0..6\n  ClassQualifierOrPackageScope 0..5\n    ClassQualifier 0..5\n"
       "      ImplicitClassHandleOrClassScope 0..5\n        ImplicitClassHandle 0..4\n"
       "  HierarchicalIdentifier 5..6\n    Identifier 5..6\n  Select :0..0\n    BitSelect :0..0\nend 3\n"},
      {"primary", "this.super.x",
       "Primary 0..12\n  ClassQualifierOrPackageScope 0..11\n    ClassQualifier 0..11\n"
       "      ImplicitClassHandleOrClassScope 0..11\n        ImplicitClassHandle 0..10\n"
       "  HierarchicalIdentifier 11..12\n    Identifier 11..12\n  Select :0..0\n    BitSelect :0..0\nend 5\n"},
      {"primary", "local::x",
       "Primary 0..8\n  ClassQualifierOrPackageScope 0..7\n    ClassQualifier 0..7\n"
       "  HierarchicalIdentifier 7..8\n    Identifier 7..8\n  Select :0..0\n    BitSelect :0..0\nend 3\n"},
      {"primary", "local::this.x",
       "Primary 0..13\n  ClassQualifierOrPackageScope 0..12\n    ClassQualifier 0..12\n"
       "      ImplicitClassHandleOrClassScope 7..12\n        ImplicitClassHandle 7..11\n"
       "  HierarchicalIdentifier 12..13\n    Identifier 12..13\n  Select :0..0\n    BitSelect :0..0\nend 5\n"},
      {"primary", "$unit::x",
       "Primary 0..8\n  ClassQualifierOrPackageScope 0..7\n    PackageScope 0..7\n"
       "  HierarchicalIdentifier 7..8\n    Identifier 7..8\n  Select :0..0\n    BitSelect :0..0\nend 3\n"},
      // A one-name scope is a class scope inside a class qualifier.
      {"primary", "p::x",
       "Primary 0..4\n  ClassQualifierOrPackageScope 0..3\n    ClassQualifier 0..3\n"
       "      ImplicitClassHandleOrClassScope 0..3\n        ClassScope 0..3\n          ClassType 0..1\n"
       "            PsClassIdentifier 0..1\n              ClassIdentifier 0..1\n                Identifier 0..1\n"
       "  HierarchicalIdentifier 3..4\n    Identifier 3..4\n  Select :0..0\n    BitSelect :0..0\nend 3\n"},
      {"primary", "this", "Primary 0..4\nend 1\n"},
      {"primary", "$", "Primary 0..1\nend 1\n"},
      {"primary", "null", "Primary 0..4\nend 1\n"},
      {"implicit_class_handle", "this.x", "ImplicitClassHandle 0..4\nend 1\n"},
      {"implicit_class_handle", ".", "error . 0..1 `this` `super` `this`"},
      {"class_qualifier", "local x", "error identifier 'x' 6..7 `::`"},
  };
  // No node kinds are folded here, so each row pins its whole tree, down to the Identifier.
  for (const Case& c : cases) EXPECT_EQ(run(c.rule, c.src), c.want) << c.rule << " on " << c.src;
  EXPECT_EQ(variant_at("primary", "x", {}), 1);
  EXPECT_EQ(variant_at("primary", "this", {}), 12);
  EXPECT_EQ(variant_at("primary", "$", {}), 13);
  EXPECT_EQ(variant_at("primary", "null", {}), 14);
  // Four zeros lead from Primary through the scope, the class qualifier and the
  // handle-or-class-scope node to the handle itself. `this.super` has to be read as one handle,
  // variant 2; stopping at `this` would leave `super` where the name belongs.
  EXPECT_EQ(variant_at("primary", "this.super.x", {0, 0, 0, 0}), 2);
  EXPECT_EQ(variant_at("primary", "super.x", {0, 0, 0, 0}), 1);
  // The scope node's variant 1 is the package scope, so `$unit::` does not pass through a class
  // qualifier as `p::` does.
  EXPECT_EQ(variant_at("primary", "$unit::x", {0}), 1);
  EXPECT_EQ(variant_at("primary", "(a:b:c)", {}), 7);
  // The child of the parenthesized form carries the min:typ:max variant, where 1 is the triple.
  EXPECT_EQ(variant_at("primary", "(a:b:c)", {0}), 1);
  // The error names the token but lists no expectation. By contrast, `local x` above fails after
  // `local` was read and so asks for `::`.
  EXPECT_EQ(own_failure("class_qualifier", "x"), "error identifier 'x' 0..1");
}

// A call begins with a name just as a plain reference does, so the name form must turn down `f(a)`
// for the call form to get its turn. Changing that guard or the try order would shift the variants
// below and the long joined error.
TEST(Primaries, GuardAndFailures) {
  // `f(a)` is refused by the name form at `(` and taken as a function call.
  EXPECT_EQ(variant_at("primary", "f(a)", {}), 5);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // nodes below TfCall are left open.
  EXPECT_EQ(run("primary", "f(a)").rfind("Primary 0..4\n  FunctionSubroutineCall 0..4\n    SubroutineCall 0..4\n"
                                         "      TfCall 0..4\n",
                                         0),
            0u);
  // Without casting types `T` alone is a call, and `'` is left unread.
  EXPECT_EQ(variant_at("primary", "T'(a)", {}), 5);
  // Ending at 1 means one token was taken out of `T`, `'`, `(`, `a` and `)`. Only that ending is
  // checked, not the tree.
  EXPECT_NE(run("primary", "T'(a)").find("end 1\n"), std::string::npos);
  // Every alternative fails at `)`: their expectations join in try order,
  // the call alternatives' (randomize, method root, task and system names)
  // among them.
  EXPECT_EQ(own_failure("primary", ")"),
            "error ) 0..1 <an identifier> <a fixed-point number> <an unsigned number> <an unsigned number>"
            " <a decimal number> <an octal number> <a binary number> <a hex number> <an integral number>"
            " <a fixed-point number> <a scientific-notation number> <a real number> <a number>"
            " <an unsized literal> <a string> `{` `{` `{` `randomize` `$` `null` `this` <a fixed-point number>"
            " <an unsigned number> <an unsigned number> <a decimal number> <an octal number> <a binary number>"
            " <a hex number> <an integral number> <a fixed-point number> <a scientific-notation number>"
            " <a real number> <a number> <an unsized literal> <a string> <an identifier> `{` `{` `{` `(` `{`"
            " `this` `super` `this` <an identifier> `$fatal` `$error` `$warning` `$info`"
            " <a system tf identifier> `$fatal` `$error` `$warning` `$info` <a system tf identifier>"
            " `$fatal` `$error` `$warning` `$info` <a system tf identifier> `(` `{` `this` `$` `null`");
}

// Parentheses count in the primary's span but not in its child's: `(a:b:c)` is 0..7 around 1..6.
// Both indexes of `N[1][2]` hang under one ConstantBitSelect. The module-path primary takes just
// the name from `f(1)` and succeeds after one token, leaving the parenthesis unread.
TEST(Primaries, ConstantAndModulePathPrimaries) {
  const Case cases[] = {
      {"constant_primary", "null", "ConstantPrimary 0..4\nend 1\n"},
      {"constant_primary", "3", "ConstantPrimary 0..1\n  PrimaryLiteral 0..1\nend 1\n"},
      {"constant_primary", "(a:b:c)",
       "ConstantPrimary 0..7\n  ConstantMintypmaxExpression 1..6\n    ConstantExpression 1..2\n"
       "    ConstantExpression 3..4\n    ConstantExpression 5..6\nend 7\n"},
      {"constant_primary", "N[1][2]",
       "ConstantPrimary 0..7\n  PsParameterIdentifier 0..1\n    ParameterIdentifier 0..1\n      Identifier 0..1\n"
       "  ConstantSelect 1..7\n    ConstantBitSelect 1..7\n      ConstantExpression 2..3\n"
       "      ConstantExpression 5..6\nend 7\n"},
      {"module_path_primary", "f(1)", "ModulePathPrimary 0..1\n  Identifier 0..1\nend 1\n"},
      {"module_path_primary", "(a:b:c)",
       "ModulePathPrimary 0..7\n  ModulePathMintypmaxExpression 1..6\n    ModulePathExpression 1..2\n"
       "    ModulePathExpression 3..4\n    ModulePathExpression 5..6\nend 7\n"},
  };
  // Literals and expressions are printed as leaves, so the rows pin which form of primary was
  // chosen and not how its operands parse.
  for (const Case& c : cases)
    EXPECT_EQ(run(c.rule, c.src, {NodeKind::PrimaryLiteral, NodeKind::ConstantExpression, NodeKind::ModulePathExpression}),
              c.want)
        << c.rule << " on " << c.src;
  // Variant numbers do not follow the try order: `null` is 15 here, yet it heads the list of
  // expectations in the `)` failure below.
  EXPECT_EQ(variant_at("constant_primary", "null", {}), 15);
  EXPECT_EQ(variant_at("constant_primary", "(a:b:c)", {}), 11);
  EXPECT_EQ(variant_at("constant_primary", "N[1][2]", {}), 1);
  // The same text has a different variant number in each primary rule: 7 in `primary`, 11 in
  // `constant_primary` and 5 here.
  EXPECT_EQ(variant_at("module_path_primary", "(a:b:c)", {}), 5);
  EXPECT_EQ(variant_at("module_path_primary", "4'b1", {}), 0);
  // Only the first expectation is pinned, so this holds `null` at the head of the list and leaves
  // the rest free.
  EXPECT_EQ(own_failure("constant_primary", ")").rfind("error ) 0..1 `null`", 0), 0u);
}

}  // namespace
