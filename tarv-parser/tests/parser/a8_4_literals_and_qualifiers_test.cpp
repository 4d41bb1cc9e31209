// Primary literals and time literals: the time-literal try order, units spelled
// exactly, and the number left when no unit follows.
#include <gtest/gtest.h>

#include "grammar_test_support.hpp"

namespace {

using namespace grammar_test;

// The time form is preferred, and the plain number is what remains when no unit follows: `1 sec`
// and `1 NS` stop after one token. Blanks and comments may stand between number and unit. `1e3ns`
// stays a Number, since the time form takes just an unsigned or fixed-point number. An escaped
// `\ns ` is no unit despite its spelling.
TEST(Literals, PrimaryAndTimeLiterals) {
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
  // Number is printed as a leaf, so its inner forms stay out of these trees.
  for (const Case& c : cases) EXPECT_EQ(run(c.rule, c.src, {NodeKind::Number}), c.want) << c.rule << " on " << c.src;
  EXPECT_EQ(variant_at("primary_literal", "1ns", {}), 1);
  // Path {0} reaches the TimeLiteral, where 0 is an unsigned number and 1 a fixed-point one. Path
  // {0, 1} reaches its second child, the unit: `s` is 0, `ns` 3 and `fs` 5.
  EXPECT_EQ(variant_at("primary_literal", "1ns", {0}), 0);
  EXPECT_EQ(variant_at("primary_literal", "1ns", {0, 1}), 3);
  EXPECT_EQ(variant_at("primary_literal", "2.5fs", {0}), 1);
  EXPECT_EQ(variant_at("primary_literal", "2.5fs", {0, 1}), 5);
  EXPECT_EQ(variant_at("primary_literal", "1s", {0, 1}), 0);
  EXPECT_EQ(variant_at("primary_literal", "\"\"\"x\"\"\"", {}), 3);
  // Both quote styles share root variant 3; the string node's own variant tells the triple-quoted
  // form apart.
  EXPECT_EQ(variant_at("primary_literal", "\"\"\"x\"\"\"", {0}), 1);
}

}  // namespace
