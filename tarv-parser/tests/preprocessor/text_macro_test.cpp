// Macro uses: argument gathering and matching, substitution, pasting, macro strings, expansion spans.
#include "pp_test_util.hpp"

namespace pp_test {
namespace {

// Empty parentheses supply one empty argument, so in the row with two plain parameters only `y` is
// missing. An argument that is present but empty does not take the default: `F(,3) with a=5 gives
// just `3`. Commas inside brackets or braces do not separate arguments. A list that is never
// closed is reported at its opening parenthesis, 17..18, not at the end of the input.
TEST(TextMacro, Arguments) {
  const Case cases[] = {
      {"`define A a\n`A (b)", "a ( b )", ""},
      {"`define F(x) x\n`F\n(1)", "1", ""},
      {"`define F(x) x x\n`F(a b)", "a b a b", ""},
      {"`define F(x,y) x y\n`F()", "<failed>", "MissingMacroArgument@8..9/19..21 y"},
      {"`define F(x,y=2) x y\n`F()", "2", ""},
      {"`define F(a=5,b=7) a b\n`F(1)", "1 7", ""},
      {"`define F(a=5,b=7) a b\n`F(,3)", "3", ""},
      {"`define F(x) x\n`F([a,b])", "[ a , b ]", ""},
      {"`define F(x) x\n`F({a,b})", "{ a , b }", ""},
      {"`define F(x) x\n`F([a,b],{c,d})", "<failed>", "TooManyMacroArguments F@8..9/15..17 1 2"},
      {"`define F(x,y) x\n`F(1,2,3)", "<failed>", "TooManyMacroArguments F@8..9/17..19 2 3"},
      {"`define F(x) x\n`F((a])", "<failed>", "IncompleteMacroWithToken ]@20..21"},
      {"`define F(x) x\n`F(a})", "<failed>", "IncompleteMacroWithToken }@19..20"},
      {"`define F(x) x\n`F", "<failed>", "NoMacroArguments F@8..9/15..17"},
      {"`define F(x) x\n`F // c\n(1)", "<failed>", "NoMacroArguments F@8..9/15..17"},
      {"`define F(x) x\n`F(1", "<failed>", "IncompleteDirective@17..18"},
      // A comma made by a macro inside the arguments separates them.
      {"`define C ,\n`define F(x,y) y x\n`F(1`C 2)", "2 1", ""},
      // Directives in arguments are kept as tokens and act when rescanned.
      {"`define F(x) x\n`F(`define Q 3\n) `Q", "3", ""},
      {"`define I(x) x\n`define O(y) [y]\n`O(`I(1))", "[ 1 ]", ""},
  };
  expect_cases(cases);
}

// Pasting needs an argument that can be part of an identifier: `12` gives `n12`, while `a b` and a
// string fail at the argument's first token, offset 24. A paste after a grave accent forms a macro
// name, which is then looked up. Inside a macro string a parameter is replaced even within a word,
// so `hello` becomes `h1llo`, and an undefined macro stays as text without an error.
TEST(TextMacro, Substitution) {
  const Case cases[] = {
      {"`define P(x) pre_``x\n`P(a)", "pre_a", ""},
      {"`define P(x) n``x\n`P(12)", "n12", ""},
      {"`define P(x) a``x``b\n`P()", "ab", ""},
      {"`define P(x) a``x\n`P(+)", "a+", ""},
      {"`define P(x) pre_``x\n`P(a b)", "<failed>", "InvalidIdentifierFormation x@24..25"},
      {"`define P(x) pre_``x\n`P(\"s\")", "<failed>", "InvalidIdentifierFormation x@24..27"},
      {"`define AB 9\n`define P(x) `x``B\n`P(A)", "9", ""},
      {"`define P(x) `x``B\n`P(Z)", "<failed>", "UndefinedMacro ZB@19..21"},
      {"`define S(x) `\"x is x`\"\n`S( a  +b )", "\"a  +b is a  +b\"", ""},
      {"`define S(e) `\"hello e`\"\n`S(1)", "\"h1llo 1\"", ""},
      {"`define B  b1 /* c */ b2\n`define S `\"<`B>`\"\n`S", "\"<b1 /* c */ b2>\"", ""},
      {"`define S `\"<`Q>`\"\n`S", "\"<`Q>\"", ""},
      {"`define E\n`define S `\"<`E>`\"\n`S", "\"<>\"", ""},
      {"`define T `\"\"\"a\\\nb`\"\"\"\n`T", "\"\"\"a\nb\"\"\"", ""},
      // Arguments go in formal order: the first parameter's text is not rescanned for the second's.
      {"`define S(ab, b) `\"ab b`\"\n`S(1, 2)", "\"1 2\"", ""},
      {"`define S(b, ab) `\"ab b`\"\n`S(1, 2)", "\"a1 1\"", ""},
  };
  expect_cases(cases);
}

// The kind is checked directly because `join` would print the keyword and the identifier alike.
TEST(TextMacro, PastedKeywordStaysIdentifier) {
  PpRun r("`define P(x,y) x``y\n`P(mod,ule)");
  ASSERT_TRUE(r.ok()) << r.errors();
  ASSERT_EQ(r.out->size(), 1u);
  EXPECT_EQ((*r.out)[0].token.kind, TokenKind::SimpleIdentifier);
  EXPECT_EQ((*r.out)[0].token.text(), "module");
}

// A span starts with the use in the main text, followed by the places in macro bodies from the
// outer macro to the inner one. For `B that is the use at 25..27, then `A in B's body at 22..24,
// then `a` in A's body at 10..11. In the last row the argument's own position, 20..21, appears
// nowhere.
TEST(TextMacro, ExpansionSpans) {
  struct SpanCase {
    const char* src;
    std::vector<std::string> spans;
  };
  const SpanCase cases[] = {
      {"`define A a b\nx `A", {"top.sv:14..15", "top.sv:16..18 <top.sv:10..11",
                               "top.sv:16..18 <top.sv:12..13"}},
      {"`define A a\n`define B `A\n`B", {"top.sv:25..27 <top.sv:22..24 <top.sv:10..11"}},
      // A substituted argument points at the parameter's place in the body.
      {"`define F(x) (x)\n`F(q)",
       {"top.sv:17..19 <top.sv:13..14", "top.sv:17..19 <top.sv:14..15",
        "top.sv:17..19 <top.sv:15..16"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.src);
    PpRun r(c.src);
    ASSERT_TRUE(r.ok()) << r.errors();
    std::vector<std::string> got;
    for (const auto& t : *r.out) got.push_back(span_str(t.span));
    EXPECT_EQ(got, c.spans);
  }
}

TEST(TextMacro, DefinitionFromOutsideHasNoBodyLink) {
  using pp::state::Define;
  using pp::state::DefineBody;
  // The body token has an empty span, as there is no source position for it. If that span were
  // added as a link, the expected strings would end in an extra `<:0..0`.
  std::vector<SpannedToken> body = {
      {Token::with_text(TokenKind::SimpleIdentifier, "v"), Span{}}};
  std::vector<Define> defs = {Define{DefineBody::of_tokens(body), {"D", Span{}}}};
  PpRun r("`define W `D\n`W `D", {}, std::move(defs));
  ASSERT_TRUE(r.ok()) << r.errors();
  ASSERT_EQ(r.out->size(), 2u);
  // Through W the token keeps W's link; used directly it has none.
  EXPECT_EQ(span_str((*r.out)[0].span), "top.sv:13..15 <top.sv:10..12");
  EXPECT_EQ(span_str((*r.out)[1].span), "top.sv:16..18");
}

// A body is stored unexpanded and its names are looked up at each use, so the first `A works
// although B is defined after A. After the `undef the error names B but points at the use of A,
// 37..39.
TEST(TextMacro, LaterDefinitionsSeenAtRescan) {
  PpRun r("`define A `B\n`define B 1\n`A\n`undef B\n`A");
  EXPECT_EQ(r.errors(), "UndefinedMacro B@37..39");
}

}  // namespace
}  // namespace pp_test
