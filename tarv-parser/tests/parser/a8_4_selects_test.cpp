// Selects after a name: member selects, bit selects and the final part select,
// each absent (and its failure noted) when malformed.
#include <gtest/gtest.h>

#include "grammar_test_support.hpp"

namespace {

using namespace grammar_test;

// A select matches even empty input, so a malformed piece is given back whole instead of failing
// the rule: `[1` ends at token 0. For `[7:0]` the bit select stops at the colon and returns its
// bracket, and the part select then reads it again. The brackets belong to the Select (0..5),
// while PartSelectRange covers 1..4. In `.b[1].c[2]` each member name is followed by its own
// BitSelect, empty or not, so children come in pairs.
TEST(Selects, Pieces) {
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
  // Index expressions are printed as leaves.
  for (const Case& c : cases)
    EXPECT_EQ(run(c.rule, c.src, {NodeKind::Expression, NodeKind::ConstantExpression}), c.want)
        << c.rule << " on " << c.src;
  // The empty BitSelect still takes child 0, so the range is child 1 and the indexed form its
  // child 0. There `+:` is 0 and `-:` is 1.
  EXPECT_EQ(variant_at("select", "[i+:4]", {1, 0}), 0);
  EXPECT_EQ(variant_at("select", "[i-:4]", {1, 0}), 1);
  // `noted` reports the failure remembered although the rule matched. Expectations at one token
  // are joined without removing repeats, hence each of `.` and `[` twice.
  EXPECT_EQ(noted("select", ";"), "error ; 0..1 `.` `.` `[` `[`");
  // The bit select's failed wish for `]` at the colon stays noted even though the part select then
  // read past it to the end.
  EXPECT_EQ(noted("select", "[7:0]"), "error : 2..3 `]`");
}

}  // namespace
