// Numbers: the nesting of number nodes per token kind and the
// labels a failure carries, in the order the alternatives were tried.
#include <gtest/gtest.h>

#include "grammar_test_support.hpp"

namespace {

using namespace grammar_test;

// Parses single number tokens and compares the whole tree, then checks the labels gathered when no
// alternative fits. Every node of a tree covers the same span, because the wrappers add levels and
// no tokens. The depth depends on the form: `42` gets an UnsignedNumber below its DecimalNumber,
// while `8'd255` stops at DecimalNumber.
TEST(Numbers, NestingPerTokenKind) {
  const Case cases[] = {
      {"number", "42",
       "Number 0..2\n  IntegralNumber 0..2\n    DecimalNumber 0..2\n      UnsignedNumber 0..2\nend 1\n"},
      {"number", "8'd255", "Number 0..6\n  IntegralNumber 0..6\n    DecimalNumber 0..6\nend 1\n"},
      {"number", "'hFF", "Number 0..4\n  IntegralNumber 0..4\n    HexNumber 0..4\nend 1\n"},
      {"number", "4'b1010", "Number 0..7\n  IntegralNumber 0..7\n    BinaryNumber 0..7\nend 1\n"},
      {"number", "'o17", "Number 0..4\n  IntegralNumber 0..4\n    OctalNumber 0..4\nend 1\n"},
      {"number", "2.5", "Number 0..3\n  RealNumber 0..3\n    FixedPointNumber 0..3\nend 1\n"},
      {"number", "1e3", "Number 0..3\n  RealNumber 0..3\n    ScientificNumber 0..3\nend 1\n"},
      {"unbased_unsized_literal", "'1", "UnbasedUnsizedLiteral 0..2\nend 1\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.rule, c.src), c.want) << c.rule << " on " << c.src;
}

TEST(Numbers, FailuresCarryTheirLabels) {
  // Inner labels come before the label of the rule that wraps them, so `<an integral number>`
  // follows its four bases and `<a number>` is last. Reordering the alternatives changes this
  // text.
  const std::string all =
      " <an unsigned number> <a decimal number> <an octal number> <a binary number> <a hex number>"
      " <an integral number> <a fixed-point number> <a scientific-notation number> <a real number> <a number>";
  const struct {
    const char* rule;
    const char* src;
    std::string want;
  } cases[] = {
      {"number", "x", "error identifier 'x' 0..1" + all},
      {"number", "", "error <eoi> :0..0" + all},
      {"number", "'1", "error " + lex("'1")[0].token.display() + " 0..2" + all},
      {"decimal_number", "'hF", "error " + lex("'hF")[0].token.display() + " 0..3 <an unsigned number> <a decimal number>"},
      {"unsigned_number", "begin", "error begin 0..5 <an unsigned number>"},
  };
  for (const auto& c : cases) EXPECT_EQ(run(c.rule, c.src), c.want) << c.rule << " on " << c.src;
}

}  // namespace
