// First sets: what the analysis finds for combinators and for the grammar's
// rules, and that the fast pass refuses a rule only where it could not start.
#include <gtest/gtest.h>

#include <bitset>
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
  FirstSet unknown = FirstSet::unknown();
  const FirstSet& of(const void*) const override { return unknown; }
};

bool has(const FirstSet& f, K k) { return f.tokens.test(static_cast<std::size_t>(k)); }
bool takes(const FirstSet& f, K k) { return f.moves.test(static_cast<std::size_t>(k)); }

// Where a set starts: its first tokens, whether it may be empty, whether it may start anywhere.
struct Start {
  std::bitset<lexer::tokens::kTokenKindCount> tokens;
  bool nullable, any;
  explicit Start(const FirstSet& f) : tokens(f.tokens), nullable(f.nullable), any(f.any) {}
  friend bool operator==(const Start&, const Start&) = default;
};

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
  EXPECT_EQ(Start(grammar::detail::first_of(starts_like(K::At, step), cx)), Start(FirstSet::token(K::At)));
  // ... but what it takes is not known.
  EXPECT_TRUE(grammar::detail::first_of(starts_like(K::At, step), cx).moves_any);
  // A repeated part that may be empty ends the parse with a Cut wherever it stands, and takes
  // what its element takes.
  const FirstSet commas = grammar::detail::first_of(many(opt(K::Comma)), cx);
  EXPECT_EQ(Start(commas), Start(FirstSet::anything()));
  EXPECT_TRUE(takes(commas, K::Comma));
  EXPECT_FALSE(commas.moves_any);
  // Look-aheads consume nothing, but their parts move over the first tokens they take: a rule
  // refused at any other token would have failed there alone.
  FirstSet paren_then_begin = FirstSet::token(K::Begin);
  paren_then_begin.tokens.set(static_cast<std::size_t>(K::Paren));
  EXPECT_EQ(Start(grammar::detail::first_of(seq(look(K::Paren), K::Begin), cx)), Start(paren_then_begin));
  EXPECT_EQ(Start(grammar::detail::first_of(seq(not_followed_by(K::Paren), K::Begin), cx)), Start(paren_then_begin));
}

TEST(FirstSets, WhatPartsTakeAndWhatTheFastPassSkips) {
  Cx cx;
  // Everything a part may take, wherever it stands in it, look-aheads included.
  const FirstSet f = grammar::detail::first_of(seq(K::Begin, opt(K::Colon), look(K::Paren), alt(K::End, K::SColon)), cx);
  for (K k : {K::Begin, K::Colon, K::Paren, K::End, K::SColon}) EXPECT_TRUE(takes(f, k));
  EXPECT_EQ(f.moves.count(), 5u);
  EXPECT_FALSE(f.pruned_any);
  EXPECT_EQ(f.pruned.count(), 0u);
  // A refusal of the fast pass skips what follows it in its sequence.
  const FirstSet r = grammar::detail::first_of(seq(K::Begin, fast_peek(1, K::Colon), K::Paren, K::EParen), cx);
  EXPECT_FALSE(r.pruned_any);
  EXPECT_EQ(r.pruned.count(), 2u);
  EXPECT_TRUE(r.pruned.test(static_cast<std::size_t>(K::Paren)));
  EXPECT_TRUE(r.pruned.test(static_cast<std::size_t>(K::EParen)));
  // Outside a sequence nothing tells what it skips.
  EXPECT_TRUE(grammar::detail::first_of(fast_peek(1, K::Colon), cx).pruned_any);
  // A call to something unknown may take and skip anything.
  EXPECT_TRUE(grammar::detail::first_of(seq(K::Begin, [](TokenStream& s) -> Result<Piece> { return Piece(); }), cx).moves_any);
}

TEST(FirstSets, WhatTheFastPassSkipsInsideExpressionsTakesNoStatementKeyword) {
  // The pass with error detail may refuse and shortcut inside expressions as the fast pass
  // does, before any of these tokens: what it skips there can take none of them.
  for (const void* rule : {first::key_of(&rules::expression_bp_parser), first::key_of(&rules::constant_expression_bp_parser)}) {
    const FirstSet* f = first::set_of(rule);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->pruned_any);
    EXPECT_FALSE(f->moves_any);
    for (K k : {K::Assign, K::Always, K::AlwaysFf, K::Initial, K::Begin, K::End, K::Endmodule, K::Endcase, K::Case})
      EXPECT_FALSE(f->pruned.test(static_cast<std::size_t>(k))) << static_cast<int>(k);
  }
}

TEST(FirstSets, EveryEmptyPartShortcutIsSound) {
  // Each part built empty at once where neither of its two tokens is next could take no other.
  EXPECT_TRUE(first::empty_shortcuts_sound());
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

// The analysis ends at a fixpoint: analysed once more against the final sets, no rule's set
// grows (the analysis goes over each rule again only where a set it read grew).
TEST(FirstSets, TheGrammarsSetsAreAFixpoint) {
  struct Final final : first::FirstCx {
    FirstSet unknown = FirstSet::unknown();
    const FirstSet& of(const void* fn) const override {
      const FirstSet* f = first::set_of(fn);
      return f ? *f : unknown;
    }
  } cx;
  ASSERT_GT(first::registered_count(), 500u);
  for (std::size_t i = 0; i < first::registered_count(); ++i) {
    const first::Registration& r = first::registration(i);
    const FirstSet* now = first::set_of(r.fn());
    ASSERT_NE(now, nullptr) << r.name();
    FirstSet again = r.compute()(cx);
    again.unite(*now);
    EXPECT_TRUE(again == *now) << r.name() << " grows when analysed again";
  }
}

// A choice is found by its address and its type's tag: a choice that opens with another shares
// its address. Any choice the table does not hold tries every alternative.
TEST(FirstSets, ChoiceTableFindsEachChoiceByAddressAndTag) {
  const char storage[2] = {};
  const char tag_a = 0, tag_b = 0;
  std::vector<std::uint64_t> first_rows(first::kTokenKindCount + 1, 0b01), second_rows(first::kTokenKindCount + 1, 0b10);
  first_rows[static_cast<std::size_t>(K::If)] = 0b11;
  second_rows[first::kTokenKindCount] = 0b00;
  first::ChoiceTable table;
  table.build({{&storage[0], &tag_a, first_rows}, {&storage[0], &tag_b, second_rows}});
  EXPECT_EQ(table.admitted(&storage[0], &tag_a, static_cast<std::size_t>(K::If)), 0b11u);
  EXPECT_EQ(table.admitted(&storage[0], &tag_a, static_cast<std::size_t>(K::Begin)), 0b01u);
  EXPECT_EQ(table.admitted(&storage[0], &tag_b, static_cast<std::size_t>(K::If)), 0b10u);
  EXPECT_EQ(table.admitted(&storage[0], &tag_b, first::kTokenKindCount), 0u);
  EXPECT_EQ(table.admitted(&storage[1], &tag_a, 0), ~std::uint64_t{0});
  EXPECT_EQ(first::ChoiceTable{}.admitted(&storage[0], &tag_a, 0), ~std::uint64_t{0});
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
