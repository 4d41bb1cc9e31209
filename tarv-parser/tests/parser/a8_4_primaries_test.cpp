// Primaries: the try order of the primary's alternatives and its guard,
// scopes and class qualifiers, literals and time literals, selects, and the
// constant and module-path primaries.
#include <gtest/gtest.h>

#include "grammar_test_support.hpp"

namespace {

using namespace grammar_test;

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
  for (const Case& c : cases) EXPECT_EQ(run(c.rule, c.src), c.want) << c.rule << " on " << c.src;
  EXPECT_EQ(variant_at("primary", "x", {}), 1);
  EXPECT_EQ(variant_at("primary", "this", {}), 12);
  EXPECT_EQ(variant_at("primary", "$", {}), 13);
  EXPECT_EQ(variant_at("primary", "null", {}), 14);
  EXPECT_EQ(variant_at("primary", "this.super.x", {0, 0, 0, 0}), 2);
  EXPECT_EQ(variant_at("primary", "super.x", {0, 0, 0, 0}), 1);
  EXPECT_EQ(variant_at("primary", "$unit::x", {0}), 1);
  EXPECT_EQ(variant_at("primary", "(a:b:c)", {}), 7);
  EXPECT_EQ(variant_at("primary", "(a:b:c)", {0}), 1);
  EXPECT_EQ(own_failure("class_qualifier", "x"), "error identifier 'x' 0..1");
}

TEST(Primaries, GuardAndFailures) {
  // `f(a)` is refused by the name form: the guard's failure stands at `(`.
  EXPECT_EQ(run("primary", "f(a)").rfind("error ( 1..2 `::`", 0), 0u);
  EXPECT_EQ(own_failure("primary", "f(a)"), "error ( 1..2");
  EXPECT_EQ(own_failure("primary", "T'(a)"), "error ' 1..2");
  // Every alternative fails at `)`: their expectations join in try order.
  EXPECT_EQ(own_failure("primary", ")"),
            "error ) 0..1 <an identifier> <a fixed-point number> <an unsigned number> <an unsigned number>"
            " <a decimal number> <an octal number> <a binary number> <a hex number> <an integral number>"
            " <a fixed-point number> <a scientific-notation number> <a real number> <a number>"
            " <an unsized literal> <a string> `(` `this` `$` `null`");
}

TEST(Primaries, Literals) {
  const Case cases[] = {
      {"primary_literal", "1ns", "PrimaryLiteral 0..3\n  TimeLiteral 0..3\n    UnsignedNumber 0..1\n    TimeUnit 1..3\nend 2\n"},
      {"primary_literal", "2.5us", "PrimaryLiteral 0..5\n  TimeLiteral 0..5\n    FixedPointNumber 0..3\n    TimeUnit 3..5\nend 2\n"},
      {"primary_literal", "10 /* c */ ns",
       "PrimaryLiteral 0..13\n  TimeLiteral 0..13\n    UnsignedNumber 0..2\n    TimeUnit 11..13\nend 2\n"},
      {"primary_literal", "1s", "PrimaryLiteral 0..2\n  TimeLiteral 0..2\n    UnsignedNumber 0..1\n    TimeUnit 1..2\nend 2\n"},
      {"primary_literal", "1 sec", "PrimaryLiteral 0..1\n  Number 0..1\nend 1\n"},
      {"primary_literal", "1 NS", "PrimaryLiteral 0..1\n  Number 0..1\nend 1\n"},
      {"primary_literal", "1 Ns", "PrimaryLiteral 0..1\n  Number 0..1\nend 1\n"},
      {"primary_literal", "1e3ns", "PrimaryLiteral 0..3\n  Number 0..3\nend 1\n"},
      {"primary_literal", "'1", "PrimaryLiteral 0..2\n  UnbasedUnsizedLiteral 0..2\nend 1\n"},
      {"primary_literal", "\"s\"", "PrimaryLiteral 0..3\n  StringLiteral 0..3\n    QuotedString 0..3\nend 1\n"},
      {"primary_literal", "5", "PrimaryLiteral 0..1\n  Number 0..1\nend 1\n"},
      {"time_literal", "5", "error <eoi> 1..1 <a time unit>"},
      {"time_literal", "5 \\ns ", "error escaped identifier '\\ns ' 2..6 <a time unit>"},
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.rule, c.src, {NodeKind::Number}), c.want) << c.rule << " on " << c.src;
  EXPECT_EQ(variant_at("primary_literal", "1ns", {}), 1);
  EXPECT_EQ(variant_at("primary_literal", "1ns", {0}), 0);
  EXPECT_EQ(variant_at("primary_literal", "1ns", {0, 1}), 3);
  EXPECT_EQ(variant_at("primary_literal", "2.5fs", {0}), 1);
  EXPECT_EQ(variant_at("primary_literal", "2.5fs", {0, 1}), 5);
  EXPECT_EQ(variant_at("primary_literal", "1s", {0, 1}), 0);
  EXPECT_EQ(variant_at("primary_literal", "\"\"\"x\"\"\"", {}), 3);
  EXPECT_EQ(variant_at("primary_literal", "\"\"\"x\"\"\"", {0}), 1);
}

TEST(Primaries, Selects) {
  const Case cases[] = {
      {"select", ";", "Select :0..0\n  BitSelect :0..0\nend 0\n"},
      {"select", "", "Select :0..0\n  BitSelect :0..0\nend 0\n"},
      {"select", "[3]", "Select 0..3\n  BitSelect 0..3\n    Expression 1..2\nend 3\n"},
      {"select", "[7:0]",
       "Select 0..5\n  BitSelect :0..0\n  PartSelectRange 1..4\n    ConstantRange 1..4\n"
       "      ConstantExpression 1..2\n      ConstantExpression 3..4\nend 5\n"},
      {"select", "[i+:4]",
       "Select 0..6\n  BitSelect :0..0\n  PartSelectRange 1..5\n    IndexedRange 1..5\n      Expression 1..2\n"
       "      ConstantExpression 4..5\nend 5\n"},
      {"select", "[1][7:0]",
       "Select 0..8\n  BitSelect 0..3\n    Expression 1..2\n  PartSelectRange 4..7\n    ConstantRange 4..7\n"
       "      ConstantExpression 4..5\n      ConstantExpression 6..7\nend 8\n"},
      // A part select is always the last piece of a select.
      {"select", "[7:0][1]",
       "Select 0..5\n  BitSelect :0..0\n  PartSelectRange 1..4\n    ConstantRange 1..4\n"
       "      ConstantExpression 1..2\n      ConstantExpression 3..4\nend 5\n"},
      {"select", "[1", "Select :0..0\n  BitSelect :0..0\nend 0\n"},
      {"select", "[:0]", "Select :0..0\n  BitSelect :0..0\nend 0\n"},
      {"select", "[i+:]", "Select :0..0\n  BitSelect :0..0\nend 0\n"},
      {"select", ".b;", "Select 0..2\n  MemberIdentifier 1..2\n    Identifier 1..2\n  BitSelect :0..0\nend 2\n"},
      {"select", ".b[1].c[2];",
       "Select 0..10\n  MemberIdentifier 1..2\n    Identifier 1..2\n  BitSelect 2..5\n    Expression 3..4\n"
       "  MemberIdentifier 6..7\n    Identifier 6..7\n  BitSelect 7..10\n    Expression 8..9\nend 10\n"},
      {"select", ".a.b.c;",
       "Select 0..6\n  MemberIdentifier 1..2\n    Identifier 1..2\n  BitSelect :0..0\n  MemberIdentifier 3..4\n"
       "    Identifier 3..4\n  BitSelect :0..0\n  MemberIdentifier 5..6\n    Identifier 5..6\n  BitSelect :0..0\n"
       "end 6\n"},
      {"select", ". 1", "Select :0..0\n  BitSelect :0..0\nend 0\n"},
      {"nonrange_select", "[7:0]", "NonrangeSelect :0..0\n  BitSelect :0..0\nend 0\n"},
      {"constant_select", "[1][2][3:0]",
       "ConstantSelect 0..11\n  ConstantBitSelect 0..6\n    ConstantExpression 1..2\n    ConstantExpression 4..5\n"
       "  ConstantPartSelectRange 7..10\n    ConstantRange 7..10\n      ConstantExpression 7..8\n"
       "      ConstantExpression 9..10\nend 11\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(run(c.rule, c.src, {NodeKind::Expression, NodeKind::ConstantExpression}), c.want)
        << c.rule << " on " << c.src;
  EXPECT_EQ(variant_at("select", "[i+:4]", {1, 0}), 0);
  EXPECT_EQ(variant_at("select", "[i-:4]", {1, 0}), 1);
  EXPECT_EQ(noted("select", ";"), "error ; 0..1 `.` `.` `[` `[`");
  EXPECT_EQ(noted("select", "[7:0]"), "error : 2..3 `]`");
}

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
  for (const Case& c : cases)
    EXPECT_EQ(run(c.rule, c.src, {NodeKind::PrimaryLiteral, NodeKind::ConstantExpression, NodeKind::ModulePathExpression}),
              c.want)
        << c.rule << " on " << c.src;
  EXPECT_EQ(variant_at("constant_primary", "null", {}), 15);
  EXPECT_EQ(variant_at("constant_primary", "(a:b:c)", {}), 11);
  EXPECT_EQ(variant_at("constant_primary", "N[1][2]", {}), 1);
  EXPECT_EQ(variant_at("module_path_primary", "(a:b:c)", {}), 5);
  EXPECT_EQ(variant_at("module_path_primary", "4'b1", {}), 0);
  EXPECT_EQ(own_failure("constant_primary", ")").rfind("error ) 0..1 `null`", 0), 0u);
}

}  // namespace
