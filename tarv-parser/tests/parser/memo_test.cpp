// Memoisation: identical trees and errors with and without it (a differential
// test over the toy grammar, which re-parses terms in every alternative), and
// linear work on nesting.
#include <gtest/gtest.h>

#include <random>

#include "toy_grammar.hpp"

namespace {

using namespace toy;

Result<Piece> whole_list(TokenStream& s) {
  TARV_TRY(l, list(s));
  if (!s.at_end()) return backtrack_here(s);
  return l;
}

std::string nested(int depth) {
  return std::string(depth, '(') + "a" + std::string(depth, ')');
}

TEST(Memo, SameOutcomeWithAndWithoutIt) {
  static const char* const kAlphabet[] = {"a", "b", "(", ")", "+", "*", ",", ";"};
  std::mt19937 rng(2024);
  int successes = 0, failures = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string src;
    const int n = 1 + rng() % 12;
    for (int i = 0; i < n; ++i) {
      // Lean towards well-formed shapes so that both outcomes are common.
      const int pick = (i % 2 == 0) ? (rng() % 3 == 0 ? 2 : rng() % 2) : 3 + rng() % 5;
      src += kAlphabet[pick];
      src += ' ';
    }
    auto toks = lex(src);
    ParseOutcome plain = parse_rule(toks, whole_list, {false, false});
    for (ParseOptions opt : {ParseOptions{true, true}, ParseOptions{true, false}, ParseOptions{false, true}}) {
      ParseOutcome memo = parse_rule(toks, whole_list, opt);
      ASSERT_EQ(render(memo), render(plain)) << "input: " << src;
      if (plain.status == ParseOutcome::Status::Ok) {
        ASSERT_TRUE(tarv_syntax::iter::same_tree(memo.root(), plain.root())) << src;
      }
    }
    (plain.status == ParseOutcome::Status::Ok ? successes : failures)++;
  }
  EXPECT_GT(successes, 100);
  EXPECT_GT(failures, 100);
}

TEST(Memo, HitsReplayNotedErrors) {
  // Each alternative of expr re-parses `( a )`, whose inner list notes `,` and
  // `;` at `)`; the final error must list them once per original noting.
  for (const char* src : {"( a ) )", "( a ) + ( b", "((a , b) * (a ;)) ,"}) {
    auto toks = lex(src);
    EXPECT_EQ(render(parse_rule(toks, whole_list, {true, true})),
              render(parse_rule(toks, whole_list, {false, false})))
        << src;
  }
}

TEST(Memo, NestingCostsLinearWork) {
  for (int depth : {50, 100, 200}) {
    auto toks = lex(nested(depth));
    g_term_bodies = 0;
    ParseOutcome o = parse_rule(toks, whole_list);
    ASSERT_EQ(o.status, ParseOutcome::Status::Ok);
    EXPECT_EQ(g_term_bodies, depth + 1);
  }
  // Without memoisation every level tries its term three times.
  auto toks = lex(nested(6));
  g_term_bodies = 0;
  ASSERT_EQ(parse_rule(toks, whole_list, {false, false}).status, ParseOutcome::Status::Ok);
  EXPECT_GT(g_term_bodies, 3 * 3 * 3 * 3 * 3 * 3);
}

TEST(Memo, TableFindsEveryEntryAcrossGrowth) {
  static constexpr MemoRule kA{"a"}, kB{"b"};
  MemoTable t;
  for (std::uint32_t pos = 0; pos < 5000; ++pos) {
    MemoEntry e;
    e.rule = pos % 3 ? &kA : &kB;
    e.pos = pos;
    e.arg = pos % 7;
    e.end = pos + 1;
    t.insert(e);
  }
  EXPECT_EQ(t.size(), 5000u);
  for (std::uint32_t pos = 0; pos < 5000; ++pos) {
    const MemoEntry* e = t.find(pos % 3 ? &kA : &kB, pos, pos % 7);
    ASSERT_NE(e, nullptr) << pos;
    EXPECT_EQ(e->end, pos + 1);
    EXPECT_EQ(t.find(pos % 3 ? &kB : &kA, pos, pos % 7), nullptr);
    EXPECT_EQ(t.find(pos % 3 ? &kA : &kB, pos, pos % 7 + 1), nullptr);
  }
}

TEST(Memo, EntryAndNodeSizes) {
  // Figures quoted in the design notes; a change here should be deliberate.
  EXPECT_EQ(sizeof(tarv_syntax::NodeRec), 24u);
  EXPECT_LE(sizeof(MemoEntry), sizeof(void*) == 8 ? 48u : 44u);
}

}  // namespace
