// The token matchers and combinators on success, Backtrack and Cut, with the errors they note.
#include <gtest/gtest.h>

#include "toy_grammar.hpp"

namespace {

using namespace toy;
using namespace tarv_parser::parser::combinators;
using error::Expectation;

// Runs the matchers and combinators directly on short lexed strings and checks three things after
// a call: the returned value or failure, the stream position, and the error noted in the stream's
// slot. A failure that a combinator swallows is visible only through that slot, while one it
// passes on is read from the result. Combinators that build nodes are also checked against the
// tree and the pending list, which must drop the nodes of an abandoned attempt. Steps within a
// test often share one stream, so position and slot carry over and the order of the steps matters.
Expectation T(TokenKind k) { return Expectation::of_token(Token::of(k)); }
Expectation Id(std::string_view s) {
  return Expectation::of_token(Token::with_text(TokenKind::SimpleIdentifier, s));
}
const Token kComma = Token::of(TokenKind::Comma);
const Token kPlus = Token::of(TokenKind::Plus);

// The stream is constructed from toks, so toks must stay declared before s: members are
// initialised in declaration order, and the stream would otherwise be given a vector that does not
// exist yet.
struct Fixture {
  std::vector<SpannedToken> toks;
  TokenStream s;
  explicit Fixture(std::string_view src) : toks(lex(src)), s(toks, {}) {}
};

TEST(Token, MatchesKindAndText) {
  Fixture f("a , b");
  auto m = utils::token(f.s, Token::with_text(TokenKind::SimpleIdentifier, "a"));
  ASSERT_TRUE(m.ok());
  EXPECT_EQ(m.value().span, (PackedSpan{0, 1, 0}));
  // Positions count tokens while spans count bytes, so the two numbers agree here only because the
  // first token is one byte long.
  EXPECT_EQ(f.s.position(), 1u);
  ASSERT_TRUE(utils::token(f.s, kComma).ok());
  // Another identifier's text does not match; the position stays.
  auto miss = utils::token(f.s, Token::with_text(TokenKind::SimpleIdentifier, "c"));
  ASSERT_FALSE(miss.ok());
  EXPECT_TRUE(miss.failure().is_backtrack());
  EXPECT_EQ(miss.failure().error().found->text(), "b");
  // The error names both sides of the mismatch: the token that stands at the position, b, and the
  // exact text that was asked for, c.
  EXPECT_EQ(miss.failure().error().expected, std::vector<Expectation>{Id("c")});
  EXPECT_EQ(f.s.position(), 2u);
  // token_literal adds no expectation and yields the token itself.
  auto lit = utils::token_literal(f.s, Token::of(TokenKind::Comma));
  ASSERT_FALSE(lit.ok());
  EXPECT_TRUE(lit.failure().error().expected.empty());
  auto b = utils::token_literal(f.s, Token::with_text(TokenKind::SimpleIdentifier, "b"));
  ASSERT_TRUE(b.ok());
  // The index is the token's place in the stream and start its byte offset: in "a , b" the tokens
  // begin at bytes 0, 2 and 4, so b has index 2 and start 4.
  EXPECT_EQ(b.value().index, 2u);
  EXPECT_EQ(b.value().token->place.start, 4u);
}

TEST(Token, OnEmptyInput) {
  std::vector<SpannedToken> none;
  TokenStream s(none, {});
  auto r = utils::token(s, kComma);
  ASSERT_FALSE(r.ok());
  // With no tokens at all there is neither a found token nor a last token to take a file name
  // from, yet the expectation is still reported.
  EXPECT_FALSE(r.failure().error().found);
  EXPECT_TRUE(r.failure().error().span.file.empty());
  EXPECT_EQ(r.failure().error().expected, std::vector<Expectation>{T(TokenKind::Comma)});
}

TEST(OptNote, AbsentNotesAndPresentYields) {
  Fixture f("a b");
  auto r = optional_token(f.s, kComma);
  ASSERT_TRUE(r.ok());
  // Absence is a success holding an empty value, so a caller must test the value as well as ok();
  // the reason for the absence goes to the slot.
  EXPECT_FALSE(r.value());
  EXPECT_EQ(f.s.position(), 0u);
  ASSERT_TRUE(f.s.slot());
  EXPECT_EQ(f.s.slot()->expected, std::vector<Expectation>{T(TokenKind::Comma)});
  EXPECT_EQ(f.s.slot()->found->text(), "a");
  // A second note at the same token joins; one at a later token replaces.
  (void)optional_token(f.s, kPlus);
  EXPECT_EQ(f.s.slot()->expected, (std::vector<Expectation>{T(TokenKind::Comma), T(TokenKind::Plus)}));
  f.s.set_position(1);
  (void)optional_token(f.s, kPlus);
  EXPECT_EQ(f.s.slot()->found->text(), "b");
  EXPECT_EQ(f.s.slot()->expected, std::vector<Expectation>{T(TokenKind::Plus)});
  auto present = optional_token(f.s, Token::with_text(TokenKind::SimpleIdentifier, "b"));
  ASSERT_TRUE(present.ok() && present.value());
  EXPECT_EQ(f.s.position(), 2u);
}

TEST(OptNote, PartialMatchIsGivenBackAndCutPasses) {
  Fixture f("( a b");
  // The opening parenthesis and a match before b fails the closing one. The whole attempt is
  // undone, but the noted error stays at b, the furthest token reached, not at the restored
  // position 0.
  auto r = opt_piece(f.s, g::node(NodeKind::Primary, TokenKind::Paren, identifier, TokenKind::EParen));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value().nodes, 0u);
  EXPECT_EQ(f.s.position(), 0u);
  EXPECT_EQ(f.s.pending_size(), 0u);
  EXPECT_EQ(f.s.tree().size(), 0u);  // rolled back
  EXPECT_EQ(f.s.slot()->found->text(), "b");

  // Moving to token 2 before cutting makes a rewind observable: had the position been restored, it
  // would read 0.
  auto cut = opt_note(f.s, [](TokenStream& s) -> Result<Unit> {
    s.set_position(2);
    return ParseFailure::cut(from_input(s));
  });
  ASSERT_FALSE(cut.ok());
  EXPECT_TRUE(cut.failure().is_cut());
  EXPECT_EQ(f.s.position(), 2u);  // not rewound
}

TEST(RepeatNote, CollectsUntilTheFirstFailure) {
  Fixture f("a b c ,");
  auto r = RepeatNote{identifier}(f.s);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value().size(), 3u);
  EXPECT_EQ(f.s.position(), 3u);
  // The fourth attempt fails at the comma. That failure ends the repetition successfully and
  // survives only as the note in the slot.
  EXPECT_EQ(f.s.slot()->found->kind, TokenKind::Comma);

  Fixture g(", a");
  auto none = RepeatNote{identifier}(g.s);
  // Zero elements is a valid result, and the failed first attempt is still noted, at byte 0.
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none.value().empty());
  EXPECT_EQ(g.s.slot()->span.start, 0u);
}

TEST(RepeatNote, StopsAtTheEndOfTheLastCompleteElement) {
  // Elements are `a ,`; the third is cut short by the end of input.
  Fixture f("a , b , c");
  // The third round consumes c before it misses its comma, so the repetition has to go back to
  // where the second pair ended. That is token 4 and byte 7, since the second comma covers bytes 6
  // to 7. The node already built for c is dropped as well, leaving two pending.
  auto r = repeat_pieces(f.s, [](TokenStream& s) -> Result<Piece> {
    SpanAcc pair(s);
    TARV_TRY(e, identifier(s));
    pair.add(e);
    TARV_TRY(c, utils::token(s, TokenKind::Comma));
    pair.add(c);
    return pair.piece();
  });
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value().nodes, 2u);
  EXPECT_EQ(r.value().span, (PackedSpan{0, 7, 0}));
  EXPECT_EQ(f.s.position(), 4u);
  EXPECT_EQ(f.s.pending_size(), 2u);
  EXPECT_FALSE(f.s.slot()->found);  // the end-of-input failure is noted
  EXPECT_EQ(f.s.slot()->expected, std::vector<Expectation>{T(TokenKind::Comma)});
}

TEST(RepeatNote, AnEmptyMatchIsACut) {
  Fixture f("a b");
  // optional_token succeeds without consuming anything when the comma is absent, so repeating it
  // would never advance. The repetition turns this into a cut instead of looping, and the cut's
  // error lists no expectation.
  auto r = RepeatNote{[](TokenStream& s) { return optional_token(s, kComma); }}(f.s);
  ASSERT_FALSE(r.ok());
  EXPECT_TRUE(r.failure().is_cut());
  EXPECT_TRUE(r.failure().error().expected.empty());
  EXPECT_EQ(r.failure().error().found->text(), "a");
}

TEST(Alternation, FirstSuccessMergedFailuresAndCut) {
  auto tok = [](TokenKind k) { return [k](TokenStream& s) { return utils::token(s, k); }; };
  Fixture f("+ a");
  auto ok = alt(f.s, tok(TokenKind::Comma), tok(TokenKind::Plus), tok(TokenKind::Minus));
  ASSERT_TRUE(ok.ok());
  EXPECT_EQ(f.s.position(), 1u);

  f.s.set_position(0);
  // Both alternatives fail at the same token, so their expectations are joined in the order the
  // alternatives are given.
  auto all_fail = alt(f.s, tok(TokenKind::Comma), tok(TokenKind::Minus));
  ASSERT_FALSE(all_fail.ok());
  EXPECT_EQ(all_fail.failure().error().expected,
            (std::vector<Expectation>{T(TokenKind::Comma), T(TokenKind::Minus)}));

  // The second alternative gets two tokens further: only its error remains.
  Fixture g("+ a b");
  auto further = alt(
      g.s, tok(TokenKind::Comma), [](TokenStream& s) -> Result<Metadata> {
        TARV_TRY(p, utils::token(s, TokenKind::Plus));
        TARV_TRY(a, utils::token(s, Token::with_text(TokenKind::SimpleIdentifier, "a")));
        (void)p, (void)a;
        return utils::token(s, TokenKind::SColon);
      });
  ASSERT_FALSE(further.ok());
  EXPECT_EQ(further.failure().error().found->text(), "b");
  EXPECT_EQ(further.failure().error().expected, std::vector<Expectation>{T(TokenKind::SColon)});

  // The counter shows that a cut ends the alternation at once: later alternatives are not even
  // tried.
  int third_runs = 0;
  auto cut = alt(
      g.s, tok(TokenKind::Comma),
      [](TokenStream& s) -> Result<Metadata> { return ParseFailure::cut(from_input(s)); },
      [&](TokenStream& s) {
        ++third_runs;
        return tok(TokenKind::Plus)(s);
      });
  ASSERT_FALSE(cut.ok());
  EXPECT_TRUE(cut.failure().is_cut());
  EXPECT_EQ(third_runs, 0);
}

TEST(KeywordChoice, IndexOrOrderedExpectations) {
  Fixture f("- ;");
  const TokenKind a = TokenKind::Plus, b = TokenKind::Minus, c = TokenKind::Star;
  auto hit = keyword_choice(f.s, a, b, c);
  ASSERT_TRUE(hit.ok());
  // The index is the zero-based place in the argument list: Minus is passed second, giving 1.
  EXPECT_EQ(hit.value().index, 1);
  EXPECT_EQ(hit.value().metadata.span, (PackedSpan{0, 1, 0}));
  // The hit consumed the minus, so this call starts at the semicolon. A miss lists all candidates
  // in argument order and leaves the position alone.
  auto miss = keyword_choice(f.s, a, b, c);
  ASSERT_FALSE(miss.ok());
  EXPECT_EQ(miss.failure().error().expected,
            (std::vector<Expectation>{T(TokenKind::Plus), T(TokenKind::Minus), T(TokenKind::Star)}));
  EXPECT_EQ(f.s.position(), 1u);
  f.s.set_position(2);
  auto eoi = keyword_choice(f.s, a, b);
  ASSERT_FALSE(eoi.ok());
  EXPECT_FALSE(eoi.failure().error().found);
  EXPECT_EQ(eoi.failure().error().expected.size(), 2u);

  f.s.set_position(0);
  auto node = g::keywords(g::BinaryOperatorVariant{}, a, b, c)(f.s);
  ASSERT_TRUE(node.ok());
  tarv_syntax::Node n = f.s.tree().node(f.s.pending().back());
  EXPECT_EQ(n.name(), "BinaryOperator");
  // The node's variant is the index of the matched keyword, the same 1 as above, and the keyword
  // itself is not stored as a child. Reordering the arguments would therefore change the meaning
  // of the variants.
  EXPECT_EQ(n.variant(), 1);
  EXPECT_EQ(n.child_count(), 0u);
}

TEST(LookAheads, RewindAndReport) {
  Fixture f("a ,");
  // The operand really runs and builds its node, so both the position and the tree have to be
  // restored even on success.
  auto seen = look_ahead(f.s, identifier);
  ASSERT_TRUE(seen.ok());
  EXPECT_EQ(f.s.position(), 0u);
  EXPECT_EQ(f.s.tree().size(), 0u);

  // Here the operand's success is the failure. There is no token to suggest instead, so the error
  // gives only what was found.
  auto refused = not_followed_by(f.s, identifier);
  ASSERT_FALSE(refused.ok());
  EXPECT_TRUE(refused.failure().error().expected.empty());
  EXPECT_EQ(refused.failure().error().found->text(), "a");
  f.s.set_position(1);
  auto allowed = not_followed_by(f.s, identifier);
  ASSERT_TRUE(allowed.ok());
  EXPECT_FALSE(f.s.slot());  // the operand's failure is not noted
  EXPECT_EQ(f.s.position(), 1u);
}

TEST(VerifiedMapAndKeepFirst, RefusalRewindsWithoutExpectation) {
  Fixture f("a , b");
  f.s.set_position(1);
  auto r = identifier(f.s);  // next_token under verified_map, refused for `,`
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(f.s.position(), 1u);
  EXPECT_TRUE(r.failure().error().expected.empty());
  EXPECT_EQ(r.failure().error().found->kind, TokenKind::Comma);
  f.s.set_position(0);
  auto k = keep_first(f.s, identifier, [](TokenStream& s) { return utils::token(s, TokenKind::Comma); });
  ASSERT_TRUE(k.ok());
  // Both parsers run and both tokens are consumed, but the result is the first one's piece, hence
  // one node at position 2.
  EXPECT_EQ(k.value().nodes, 1u);
  EXPECT_EQ(f.s.position(), 2u);
}

TEST(Label, FollowsTheBodysExpectations) {
  Fixture f(";");
  auto r = term(f.s);
  ASSERT_FALSE(r.ok());
  // The identifier rule refuses a token without adding an expectation, as the test above shows, so
  // the label is what tells the reader that an identifier would fit here. It comes after the
  // parenthesis.
  EXPECT_EQ(r.failure().error().expected,
            (std::vector<Expectation>{T(TokenKind::Paren), Expectation::of_label(error::Label::Identifier)}));
}

}  // namespace
