// The directive loop: dropped trivia, terminators, keyword replacement, recovery by skipping lines.
#include "pp_test_util.hpp"

namespace pp_test {
namespace {

TEST(Driver, Table) {
  const Case cases[] = {
      {"// c\n/* b */\n\n", "", ""},
      {"a\n`endif\nb", "<failed>", "Endif@2..8"},
      {"`__FILE__", "\"top.sv\"", ""},
      {"\n\n`__LINE__", "3", ""},
      {"`pragma foo bar\nx", "`pragma foo bar x", ""},
      // A bad `define skips its line, continued lines included.
      {"`define 1 x \\\n y z\nw", "<failed>", "VerboseError 1@8..9 [a preprocessor macro name]"},
      // At the very end: recorded, and nothing further is looked at.
      {"x `timescale", "<failed>", "IncompleteDirective@2..12"},
      {"`define A a \\\nb\n`A", "a b", ""},
      {"`define A a \\ \\\n`A c", "a \\ c", ""},
      {"`define F(x) x\n`F((a,b))", "( a , b )", ""},
      {"`define F(x) x\n`F(a \\ b)", "a \\ b", ""},
      {"`undefineall `celldefine `endcelldefine `resetall x", "x", ""},
      {"`else a `elsif b `end_keywords c", "<failed>", "Else@0..5; Elsif@8..14; EndKeywords@17..30"},
      {"`foo x", "<failed>", "UndefinedMacro foo@0..4"},
  };
  expect_cases(cases);
}

TEST(Driver, UndefinedMacroRecoversAtOnce) {
  PpRun r("a `nope b\nc");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.errors(), "UndefinedMacro nope@2..7");
}

TEST(Driver, KeywordsBecomeIdentifiersUnderOlderSets) {
  PpRun r("`begin_keywords \"1364-1995\"\nlogic\n`end_keywords\nlogic");
  ASSERT_TRUE(r.ok()) << r.errors();
  ASSERT_EQ(r.out->size(), 2u);
  EXPECT_EQ((*r.out)[0].token.kind, TokenKind::SimpleIdentifier);
  EXPECT_EQ((*r.out)[0].token.text(), "logic");
  EXPECT_EQ(range((*r.out)[0].span), "28..33");
  EXPECT_EQ((*r.out)[1].token.kind, TokenKind::Logic);
}

TEST(Driver, NestedKeywordBlocks) {
  PpRun r("`begin_keywords \"1364-2005\"\n"
        "`begin_keywords \"1364-1995\"\nlogic uwire\n`end_keywords\n"
        "logic uwire\n`end_keywords\nlogic uwire");
  ASSERT_TRUE(r.ok()) << r.errors();
  std::vector<TokenKind> kinds;
  for (const auto& t : *r.out) kinds.push_back(t.token.kind);
  EXPECT_EQ(kinds, (std::vector<TokenKind>{TokenKind::SimpleIdentifier, TokenKind::SimpleIdentifier,
                                           TokenKind::SimpleIdentifier, TokenKind::Uwire,
                                           TokenKind::Logic, TokenKind::Uwire}));
}

TEST(Driver, KeywordBlockErrors) {
  const Case cases[] = {
      {"`begin_keywords \"1364-1995\"\nx", "<failed>", "NoEndKeywords@0..15"},
      {"`begin_keywords \"2099\"\nx\n`end_keywords", "<failed>",
       "InvalidVersionSpecifier \"2099\"@16..22; EndKeywords@25..38"},
      {"`begin_keywords `\"1364-1995`\"", "<failed>",
       "InvalidVersionSpecifier 1364-1995@16..29"},
      {"`begin_keywords", "<failed>", "IncompleteDirective@0..15"},
      // An error inside the block closes it; its `end_keywords is then stray.
      {"`begin_keywords \"1364-1995\"\n`nope logic\n`end_keywords\nlogic", "<failed>",
       "UndefinedMacro nope@28..33; EndKeywords@40..53"},
  };
  expect_cases(cases);
}

TEST(Driver, WarningsAloneSucceed) {
  PpRun r("`undef X\n`define A 1\n`define A 2\n`A");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.tokens(), "2");
  EXPECT_EQ(r.errors(), "NotPreviouslyDefinedMacro X@7..8; RedefinedMacro A@29..30/17..18");
  EXPECT_EQ(r.state->defines.size(), 1u);
}

// A token list handed in without its text: lines are counted from its Newline tokens.
struct ListSource final : pp::TokenSource {
  std::vector<SpannedToken> toks;
  std::size_t i = 0;
  bool next(SpannedToken& out) override {
    if (i == toks.size()) return false;
    out = toks[i++];
    return true;
  }
};

TEST(Driver, LineOfTokenListWithoutText) {
  std::string text = "a\r\nb\n\n`__LINE__";
  auto toks = tarv_parser::lexer::lex_all(text, "list.sv");
  ListSource src;
  src.toks = toks;
  pp::PreprocessorCache cache;
  pp::PreprocessorState state({}, {});
  auto out = pp::preprocess(src, state, cache);
  ASSERT_TRUE(out);
  EXPECT_EQ(join(*out), "a b 4");
}

}  // namespace
}  // namespace pp_test

namespace pp_test {
namespace {

// Collects what a run hands over, piece by piece.
struct Collect final : pp::TokenSink {
  std::vector<SpannedToken> tokens;
  std::size_t pieces = 0;
  void take(std::span<const SpannedToken> t) override {
    tokens.insert(tokens.end(), t.begin(), t.end());
    ++pieces;
  }
};

// Output handed over in pieces as the run goes (in the middle of an include, a taken branch
// and a macro's expansion) is the output of a run that keeps it whole, and so are the errors.
TEST(Driver, OutputHandedOverInPiecesIsTheWholeOutput) {
  TempDir dir;
  std::string inner;
  for (int i = 0; i < 3000; ++i) inner += "i" + std::to_string(i) + " `W(q) ";
  dir.write("inner.svh", inner);
  std::string text = "`define W(x) ( x + `__LINE__ )\n";
  for (int i = 0; i < 2000; ++i) text += "a" + std::to_string(i) + " \"s\" `W(b)\n";
  text += "`ifdef W\n";
  for (int i = 0; i < 2000; ++i) text += "t" + std::to_string(i) + " ";
  text += "`include \"inner.svh\"\n`else\nnever\n`endif\nlast";
  for (const std::string& src : {text, text + " `undefined_macro x"}) {
    pp::PreprocessorCache whole_cache, piece_cache;
    pp::PreprocessorState whole_state({dir.path}, {}), piece_state({dir.path}, {});
    pp::TextTokenSource whole_source(src, "top.sv"), piece_source(src, "top.sv");
    const auto whole = pp::preprocess(whole_source, whole_state, whole_cache);
    Collect sink;
    const bool ok = pp::preprocess_into(piece_source, piece_state, piece_cache, sink);
    EXPECT_EQ(ok, whole.has_value());
    EXPECT_EQ(piece_state.errors.size(), whole_state.errors.size());
    EXPECT_EQ(piece_state.sink, nullptr);
    if (!ok) continue;
    EXPECT_GT(sink.pieces, 4u);
    ASSERT_EQ(sink.tokens.size(), whole->size());
    for (std::size_t i = 0; i < whole->size(); ++i) {
      ASSERT_EQ(sink.tokens[i].token, (*whole)[i].token) << i;
      ASSERT_EQ(span_str(sink.tokens[i].span), span_str((*whole)[i].span)) << i;
    }
  }
}

}  // namespace
}  // namespace pp_test
