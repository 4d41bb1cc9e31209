// Identifiers: leaves, one-name wrappers, scoped names and class scopes, and
// hierarchical names with their look-ahead on each step.
#include <gtest/gtest.h>

#include "grammar_test_support.hpp"

namespace {

using namespace grammar_test;

TEST(Identifiers, Leaves) {
  const Case cases[] = {
      {"identifier", "abc", "Identifier 0..3\nend 1\n"},
      {"identifier", "\\a+b ", "Identifier 0..5\nend 1\n"},
      {"identifier", "", "error <eoi> :0..0 <an identifier>"},
      {"identifier", "begin", "error begin 0..5 <an identifier>"},
      {"identifier", "$root", "error $root 0..5 <an identifier>"},
      {"identifier", "$display", "error $display 0..8 <an identifier>"},
      {"c_identifier", "_x1", "CIdentifier 0..3\nend 1\n"},
      {"c_identifier", "a$b", "error identifier 'a$b' 0..3 <a C identifier>"},
      {"c_identifier", "\\ab ", "error escaped identifier '\\ab ' 0..4 <a C identifier>"},
      {"system_tf_identifier", "$fatal", "SystemTfIdentifier 0..6\nend 1\n"},
      {"system_tf_identifier", "$display", "SystemTfIdentifier 0..8\nend 1\n"},
      {"system_tf_identifier", "$root",
       "error $root 0..5 `$fatal` `$error` `$warning` `$info` <a system tf identifier>"},
      {"class_variable_identifier", "v",
       "ClassVariableIdentifier 0..1\n  VariableIdentifier 0..1\n    Identifier 0..1\nend 1\n"},
      {"member_identifier", "1", "error number '1'  0..1 <an identifier>"},
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.rule, c.src), c.want) << c.rule << " on " << c.src;
}

TEST(Identifiers, EscapedIsTheSecondVariant) {
  auto toks = lex("\\x ");
  ParseOutcome o = parse_rule(toks, find_rule("identifier_parser"));
  ASSERT_EQ(o.status, ParseOutcome::Status::Ok);
  EXPECT_EQ(o.root().variant(), 1);
}

TEST(Identifiers, ScopedNames) {
  const Case cases[] = {
      {"ps_identifier", "p::x",
       "PsIdentifier 0..4\n  PackageScope 0..3\n    PackageIdentifier 0..1\n      Identifier 0..1\n"
       "  Identifier 3..4\nend 3\n"},
      {"ps_identifier", "$unit::x", "PsIdentifier 0..8\n  PackageScope 0..7\n  Identifier 7..8\nend 3\n"},
      {"ps_identifier", "x ;", "PsIdentifier 0..1\n  Identifier 0..1\nend 1\n"},
      {"ps_identifier", "p:: begin", "error begin 4..9 <an identifier>"},
      // The scope's noted failure stands later than the rule's own.
      {"ps_identifier", "$unit x", "error identifier 'x' 6..7 `::`"},
      // A one-name scope reads as a class scope (its class identifier p).
      {"package_or_class_scope", "p::x",
       "PackageOrClassScope 0..3\n  ClassScope 0..3\n    ClassType 0..1\n      PsClassIdentifier 0..1\n"
       "        ClassIdentifier 0..1\n          Identifier 0..1\nend 2\n"},
      {"package_or_class_scope", "$unit::x", "PackageOrClassScope 0..7\n  PackageScope 0..7\nend 2\n"},
      {"class_scope", "A::B::c",
       "ClassScope 0..6\n  ClassType 0..4\n    PsClassIdentifier 0..4\n      PackageScope 0..3\n"
       "        PackageIdentifier 0..1\n          Identifier 0..1\n      ClassIdentifier 3..4\n"
       "        Identifier 3..4\nend 4\n"},
      {"class_scope", "A::B::C::d",
       "ClassScope 0..9\n  ClassType 0..7\n    PsClassIdentifier 0..4\n      PackageScope 0..3\n"
       "        PackageIdentifier 0..1\n          Identifier 0..1\n      ClassIdentifier 3..4\n"
       "        Identifier 3..4\n    ClassIdentifier 6..7\n      Identifier 6..7\nend 6\n"},
      {"class_scope", "A::c",
       "ClassScope 0..3\n  ClassType 0..1\n    PsClassIdentifier 0..1\n      ClassIdentifier 0..1\n"
       "        Identifier 0..1\nend 2\n"},
      {"class_scope", "$unit::C::x",
       "ClassScope 0..10\n  ClassType 0..8\n    PsClassIdentifier 0..8\n      PackageScope 0..7\n"
       "      ClassIdentifier 7..8\n        Identifier 7..8\nend 4\n"},
      {"class_scope", "A;", "error ; 1..2 `::` `::` `::`"},
      {"class_scope", "$unit::x", "error <eoi> 8..8 `::`"},
      {"ps_type_identifier", "local::T",
       "PsTypeIdentifier 0..8\n  PsTypeIdentifierScope 0..7\n  TypeIdentifier 7..8\n    Identifier 7..8\nend 3\n"},
      {"ps_type_identifier", "A::B::T",
       "PsTypeIdentifier 0..4\n  PsTypeIdentifierScope 0..3\n    PackageScope 0..3\n"
       "      PackageIdentifier 0..1\n        Identifier 0..1\n  TypeIdentifier 3..4\n    Identifier 3..4\nend 3\n"},
      {"ps_parameter_identifier", "blk.p",
       "PsParameterIdentifier 0..3\n  ParameterIdentifier 0..3\n    Identifier 0..3\nend 1\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.rule, c.src), c.want) << c.rule << " on " << c.src;
}

TEST(Identifiers, OwnFailuresBeforeNotedErrorsMergeIn) {
  EXPECT_EQ(own_failure("class_scope", "$unit::x"), "error $unit 0..5 <an identifier>");
  EXPECT_EQ(own_failure("class_scope", "A;"), "error ; 1..2 `::`");
  EXPECT_EQ(own_failure("hierarchical_identifier", "$root x"), "error $root 0..5 <an identifier>");
  EXPECT_EQ(own_failure("ps_identifier", "$unit x"), "error $unit 0..5 <an identifier>");
}

TEST(Identifiers, HierarchicalNames) {
  const Case cases[] = {
      {"hierarchical_identifier", "a.b.c",
       "HierarchicalIdentifier 0..5\n  Identifier 0..1\n  ConstantBitSelect :0..0\n  Identifier 2..3\n"
       "  ConstantBitSelect :0..0\n  Identifier 4..5\nend 5\n"},
      {"hierarchical_identifier", "a[1][2].b",
       "HierarchicalIdentifier 0..9\n  Identifier 0..1\n  ConstantBitSelect 1..7\n    ConstantExpression 2..3\n"
       "    ConstantExpression 5..6\n  Identifier 8..9\nend 9\n"},
      // The select of the last name and a trailing `.` are left to the caller.
      {"hierarchical_identifier", "a[1];", "HierarchicalIdentifier 0..1\n  Identifier 0..1\nend 1\n"},
      {"hierarchical_identifier", "a. begin", "HierarchicalIdentifier 0..1\n  Identifier 0..1\nend 1\n"},
      {"hierarchical_identifier", "$root.a.b",
       "HierarchicalIdentifier 0..9\n  Identifier 6..7\n  ConstantBitSelect :0..0\n  Identifier 8..9\nend 5\n"},
      {"hierarchical_identifier", "$root x", "error identifier 'x' 6..7 `.`"},
      {"ps_or_hierarchical_net_identifier", "p::n",
       "PsOrHierarchicalNetIdentifier 0..4\n  PackageScope 0..3\n    PackageIdentifier 0..1\n"
       "      Identifier 0..1\n  NetIdentifier 3..4\n    Identifier 3..4\nend 3\n"},
      {"ps_or_hierarchical_net_identifier", "a.n",
       "PsOrHierarchicalNetIdentifier 0..3\n  HierarchicalNetIdentifier 0..3\n    HierarchicalIdentifier 0..3\n"
       "      Identifier 0..1\n      ConstantBitSelect :0..0\n      Identifier 2..3\nend 3\n"},
      {"ps_or_hierarchical_net_identifier", "p:: begin", "error begin 4..9 <an identifier>"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(run(c.rule, c.src, {NodeKind::ConstantExpression}), c.want) << c.rule << " on " << c.src;
}

}  // namespace
