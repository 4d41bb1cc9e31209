// Hierarchical names: steps kept only when a name follows their `.`, the
// `$root` prefix, and the choice between a scoped and a hierarchical name.
#include <gtest/gtest.h>

#include "grammar_test_support.hpp"

namespace {

using namespace grammar_test;

TEST(HierarchicalIdentifiers, Names) {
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
  // The failed look-ahead of the step leaves its error noted at the keyword.
  EXPECT_EQ(noted("hierarchical_identifier", "a. begin"), "error begin 3..8 <an identifier>");
  EXPECT_EQ(noted("hierarchical_identifier", "a;"), "error ; 1..2 `[` `.`");
}

}  // namespace
