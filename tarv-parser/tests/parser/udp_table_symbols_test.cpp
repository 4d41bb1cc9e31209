// Table symbols that no case file can state: two level symbols split out of
// one token that a macro made (each takes half of the macro name's span and
// keeps its links), and the split point of tokens at offsets near 4 GiB.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../preprocessor/pp_test_util.hpp"
#include "grammar_test_support.hpp"

namespace {

using namespace grammar_test;

ParseOutcome edge_indicator(const std::vector<SpannedToken>& toks) {
  return parse_rule(toks, find_rule("edge_indicator_parser"));
}

TEST(UdpTableSymbols, ATokenFromAMacroSplitsTheMacroNamesSpan) {
  struct Row {
    const char* src;
    const char* dump;
  };
  // "`define E 01\n" is 13 bytes, so the use `E spans 14..16 and `AB 14..17;
  // an odd length gives the first symbol the shorter half.
  const Row rows[] = {
      {"`define E 01\n(`E)",
       "EdgeIndicator.LevelSymbols top.sv:13..17\n  LevelSymbol.Zero top.sv:14..15\n"
       "  LevelSymbol.One top.sv:15..16\n"},
      {"`define AB xB\n(`AB)",
       "EdgeIndicator.LevelSymbols top.sv:14..19\n  LevelSymbol.LowerX top.sv:15..16\n"
       "  LevelSymbol.UpperB top.sv:16..18\n"},
  };
  for (const Row& r : rows) {
    pp_test::PpRun run(r.src);
    ASSERT_TRUE(run.ok()) << run.errors();
    ParseOutcome o = edge_indicator(*run.out);
    ASSERT_EQ(o.status, ParseOutcome::Status::Ok) << r.src;
    EXPECT_EQ(dump(o.root()), r.dump) << r.src;
    for (std::uint32_t i = 0; i < 2; ++i) {
      const Span s = o.root().child(i).span();
      ASSERT_NE(s.expanded_from, nullptr) << r.src;
      EXPECT_EQ(s.expanded_from->start, (*run.out)[1].span.expanded_from->start) << r.src;
    }
  }
}

TEST(UdpTableSymbols, SplitPointDoesNotOverflowNearFourGibibytes) {
  constexpr std::uint32_t kBase = 0xFFFFFFF0u;
  const std::vector<SpannedToken> toks = {
      {Token::of(TokenKind::Paren), Span{"t.sv", kBase, kBase + 1}},
      {Token::with_text(TokenKind::UnsignedNumber, "10"), Span{"t.sv", kBase + 1, kBase + 3}},
      {Token::of(TokenKind::EParen), Span{"t.sv", kBase + 3, kBase + 4}},
  };
  ParseOutcome o = edge_indicator(toks);
  ASSERT_EQ(o.status, ParseOutcome::Status::Ok);
  const Span first = o.root().child(0).span();
  const Span second = o.root().child(1).span();
  EXPECT_EQ(first.start, kBase + 1);
  EXPECT_EQ(first.end, kBase + 2);
  EXPECT_EQ(second.start, kBase + 2);
  EXPECT_EQ(second.end, kBase + 3);
}

}  // namespace
