// Operator rules: one token each, the variant its position in the standard's
// list, and a failure that expects every operator of the rule in order.
#include <gtest/gtest.h>

#include "grammar_test_support.hpp"
#include "tarv_parser/parser/expressions/operators.hpp"

namespace {

using namespace grammar_test;

// Runs operator rules on short sources and compares the results as text, then checks a look-ahead
// helper directly on a token stream. Sources are lexed first, so a rule sees whole tokens: a span
// such as 0..3 gives offsets in the source, while `end 1` is the number of tokens consumed. The
// function here puts the root's name and variant before the rendered tree, since the tree text
// does not show the variant. Variant and failure cases describe the same lists, so a change in
// operator order affects both.
std::string variant_of(std::string_view rule, std::string_view src) {
  auto toks = lex(src);
  ParseOutcome o = parse_rule(toks, find_rule(std::string(rule) + "_parser"));
  // A failed parse returns its rendered error, so the mismatch shows the reason and root() is read
  // only from an Ok outcome.
  if (o.status != ParseOutcome::Status::Ok) return render(o);
  return std::string(o.root().name()) + " " + std::to_string(o.root().variant()) + " " + render(o);
}

// Variants count from zero and belong to the rule, not the token: `^~` is 21 as a binary operator
// but 10 as a unary one, where `~^` comes first with 9.
TEST(Operators, VariantsFollowTheStandardsOrder) {
  const Case cases[] = {
      {"binary_operator", "<<<", "BinaryOperator 26 BinaryOperator 0..3\nend 1\n"},
      {"binary_operator", "<<", "BinaryOperator 24 BinaryOperator 0..2\nend 1\n"},
      {"binary_operator", ">>>", "BinaryOperator 25 BinaryOperator 0..3\nend 1\n"},
      {"binary_operator", "**", "BinaryOperator 13 BinaryOperator 0..2\nend 1\n"},
      {"binary_operator", "<->", "BinaryOperator 28 BinaryOperator 0..3\nend 1\n"},
      {"binary_operator", "^~", "BinaryOperator 21 BinaryOperator 0..2\nend 1\n"},
      {"binary_operator", "~^", "BinaryOperator 22 BinaryOperator 0..2\nend 1\n"},
      {"unary_operator", "^~", "UnaryOperator 10 UnaryOperator 0..2\nend 1\n"},
      {"unary_operator", "~^", "UnaryOperator 9 UnaryOperator 0..2\nend 1\n"},
      {"unary_module_path_operator", "~^", "UnaryModulePathOperator 7 UnaryModulePathOperator 0..2\nend 1\n"},
      {"unary_module_path_operator", "^~", "UnaryModulePathOperator 8 UnaryModulePathOperator 0..2\nend 1\n"},
      {"binary_module_path_operator", "~^", "BinaryModulePathOperator 8 BinaryModulePathOperator 0..2\nend 1\n"},
      {"binary_module_path_operator", "==", "BinaryModulePathOperator 0 BinaryModulePathOperator 0..2\nend 1\n"},
      {"inc_or_dec_operator", "--", "IncOrDecOperator 1 IncOrDecOperator 0..2\nend 1\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(variant_of(c.rule, c.src), c.want) << c.rule << " on " << c.src;
}

// Longer tokens are not split to make a match: `<<=` fails over 0..3 although `<<` is an operator.
TEST(Operators, FailuresExpectEveryOperatorInOrder) {
  const Case cases[] = {
      {"binary_operator", "<<=",
       "error <<= 0..3 `+` `-` `*` `/` `%` `==` `!=` `===` `!==` `==?` `!=?` `&&` `||` `**` `<` `<=` `>` "
       "`>=` `&` `|` `^` `^~` `~^` `>>` `<<` `>>>` `<<<` `->` `<->`"},
      {"unary_operator", "&&", "error && 0..2 `+` `-` `!` `~` `&` `~&` `|` `~|` `^` `~^` `^~`"},
      {"unary_operator", "", "error <eoi> :0..0 `+` `-` `!` `~` `&` `~&` `|` `~|` `^` `~^` `^~`"},
      {"inc_or_dec_operator", "+", "error + 0..1 `++` `--`"},
      {"unary_module_path_operator", "-", "error - 0..1 `!` `~` `&` `~&` `|` `~|` `^` `~^` `^~`"},
      {"binary_module_path_operator", "===",
       "error === 0..3 `==` `!=` `&&` `||` `&` `|` `^` `^~` `~^`"},
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.rule, c.src), c.want) << c.rule << " on " << c.src;
  // rfind with position 0 can match only at the start, so this checks for an error without fixing
  // its text.
  for (const char* src : {"->>", "~&", "~|"}) EXPECT_EQ(run("binary_operator", src).rfind("error ", 0), 0u) << src;
}

TEST(Operators, PeekTokenConsumesNothing) {
  using tarv_parser::lexer::tokens::Token;
  auto toks = lex(". x");
  TokenStream s(toks, {});
  auto dot = expressions::operators::peek_token(s, Token::of(TokenKind::Period));
  ASSERT_TRUE(dot.ok());
  EXPECT_EQ(s.position(), 0u);
  // The peek left the stream on the `.`, so the test itself has to step to `x`.
  s.set_position(1);
  auto miss = expressions::operators::peek_token(s, Token::of(TokenKind::Period));
  ASSERT_FALSE(miss.ok());
  EXPECT_EQ(render_error(miss.failure().error()), "error identifier 'x' 2..3 `.`");
  EXPECT_EQ(s.position(), 1u);
}

}  // namespace
