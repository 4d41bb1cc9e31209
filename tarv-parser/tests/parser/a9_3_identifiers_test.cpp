// Identifiers: leaf rules, which token kinds they take, their labels, and the
// one-name wrappers around them.
#include <gtest/gtest.h>

#include "grammar_test_support.hpp"

namespace {

using namespace grammar_test;

// Checks which tokens each name rule takes and what it reports otherwise, then which variant an
// escaped name gets. An escaped name's span includes the blank that ends it, so `\a+b ` covers
// 0..5. The C form is narrower than the plain one and refuses both `$` inside a name and escaped
// names. Keywords and `$root` are tokens of their own and match none of the rules tried on them.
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
  // The blank after `x` belongs to the source on purpose, as it ends the escaped name.
  auto toks = lex("\\x ");
  ParseOutcome o = parse_rule(toks, find_rule("identifier_parser"));
  ASSERT_EQ(o.status, ParseOutcome::Status::Ok);
  // Variants count from zero, so 1 is the second; the rendered tree would not show it.
  EXPECT_EQ(o.root().variant(), 1);
}

}  // namespace
