// String literals: a quoted or triple-quoted string token, nothing else.
#include <gtest/gtest.h>

#include "grammar_test_support.hpp"

namespace {

using namespace grammar_test;

// Checks the tree, the failure label and the variant for both string forms. Spans include the
// quotes and count a line break as one character, so three quotes, `a`, a newline, `b` and three
// quotes give 0..9.
TEST(Strings, QuotedAndTripleQuoted) {
  const Case cases[] = {
      {"string_literal", "\"\"", "StringLiteral 0..2\n  QuotedString 0..2\nend 1\n"},
      {"string_literal", "\"\"\"a\nb\"\"\"", "StringLiteral 0..9\n  TripleQuotedString 0..9\nend 1\n"},
      {"string_literal", "", "error <eoi> :0..0 <a string>"},
      {"string_literal", "x", "error identifier 'x' 0..1 <a string>"},
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.rule, c.src), c.want) << c.rule << " on " << c.src;
  EXPECT_EQ(variant_at("string_literal", "\"a\"", {}), 0);
  EXPECT_EQ(variant_at("string_literal", "\"\"\"a\"\"\"", {}), 1);
}

}  // namespace
