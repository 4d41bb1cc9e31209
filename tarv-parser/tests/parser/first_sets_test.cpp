// First sets: what the analysis finds for combinators and for the grammar's
// rules, and that the fast pass refuses a rule only where it could not start.
#include <gtest/gtest.h>

#include <string>

#include "tarv_parser/lexer/lexer.hpp"
#include "tarv_parser/parser/first_sets.hpp"
#include "tarv_parser/parser/grammar.hpp"
#include "tarv_parser/parser/rules.hpp"

namespace {

using namespace tarv_parser;
using namespace tarv_parser::parser;
using namespace tarv_parser::parser::grammar;
using first::FirstSet;

// Answers for rule functions as a table would; anything for the rest.
struct Cx final : first::FirstCx {
  FirstSet unknown = FirstSet::anything();
  const FirstSet& of(const void*) const override { return unknown; }
};

bool has(const FirstSet& f, K k) { return f.tokens.test(static_cast<std::size_t>(k)); }

TEST(FirstSets, SequencesOptionalsAndChoices) {
  Cx cx;
  const auto p = seq(opt(K::Const), many(K::Var), alt(K::Begin, keywords(LifetimeVariant{}, K::Static, K::Automatic)),
                     K::SColon);
  const FirstSet f = grammar::detail::first_of(p, cx);
  EXPECT_FALSE(f.any);
  EXPECT_FALSE(f.nullable);
  EXPECT_EQ(f.tokens.count(), 5u);
  for (K k : {K::Const, K::Var, K::Begin, K::Static, K::Automatic}) EXPECT_TRUE(has(f, k));
  EXPECT_FALSE(has(f, K::SColon));  // the alternation never matches empty
}

TEST(FirstSets, WhatTheAnalysisCannotSeeMayStartAnywhere) {
  Cx cx;
  const auto step = [](TokenStream& s) -> Result<Piece> { return backtrack_here(s); };
  const FirstSet f = grammar::detail::first_of(seq(step, K::SColon), cx);
  EXPECT_TRUE(f.any);
  // Declared by what it starts like, the same step is exact.
  EXPECT_EQ(grammar::detail::first_of(starts_like(K::At, step), cx), FirstSet::token(K::At));
  // A repeated part that may be empty ends the parse with a Cut wherever it stands.
  EXPECT_EQ(grammar::detail::first_of(many(opt(K::Comma)), cx), FirstSet::anything());
  // Look-aheads consume nothing.
  EXPECT_EQ(grammar::detail::first_of(seq(look(K::Paren), K::Begin), cx), FirstSet::token(K::Begin));
}

TEST(FirstSets, GrammarRules) {
  const FirstSet* statement = first::set_of(first::key_of(&rules::statement_item_parser));
  ASSERT_NE(statement, nullptr);
  EXPECT_FALSE(statement->any);
  EXPECT_FALSE(statement->nullable);
  for (K k : {K::If, K::Begin, K::SimpleIdentifier, K::At, K::Pound, K::For, K::Case, K::PlusPlus})
    EXPECT_TRUE(has(*statement, k)) << static_cast<int>(k);
  for (K k : {K::End, K::Endmodule, K::SColon, K::EParen}) EXPECT_FALSE(has(*statement, k)) << static_cast<int>(k);

  const FirstSet* expression = first::set_of(first::key_of(&rules::expression_parser));
  ASSERT_NE(expression, nullptr);
  EXPECT_FALSE(expression->any);
  for (K k : {K::SimpleIdentifier, K::UnsignedNumber, K::Paren, K::Brace, K::Minus, K::Tagged, K::StringLiteral})
    EXPECT_TRUE(has(*expression, k)) << static_cast<int>(k);
  EXPECT_FALSE(has(*expression, K::SColon));
}

// The fast pass refuses at once; with error detail the rule runs and says what it expected.
TEST(FirstSets, OnlyTheFastPassRefuses) {
  std::vector<SpannedToken> toks;
  for (SpannedToken& t : lexer::lex_all("endmodule", "t.sv"))
    if (t.token.kind != K::Newline) toks.push_back(t);
  for (bool exact : {false, true}) {
    TokenStream s(toks, {exact, true});
    auto r = rules::statement_item_parser(s);
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.failure().is_backtrack());
    EXPECT_EQ(s.position(), 0u);
    EXPECT_EQ(r.failure().detailed(), exact);
    if (exact) {
      EXPECT_FALSE(r.failure().error().expected.empty());
    }
  }
}

}  // namespace
