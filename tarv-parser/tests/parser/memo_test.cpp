// Memoisation: identical trees and errors with and without it (a differential
// test over the toy grammar, which re-parses terms in every alternative), and
// linear work on nesting.
#include <set>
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

// Nodes the roots reach, each once.
std::size_t reachable(const ParseOutcome& o) {
  std::set<tarv_syntax::NodeId> seen;
  std::vector<tarv_syntax::NodeId> stack(o.roots.begin(), o.roots.end());
  while (!stack.empty()) {
    const auto id = stack.back();
    stack.pop_back();
    if (!seen.insert(id).second) continue;
    for (auto c : o.tree.children_of(id)) stack.push_back(c);
  }
  return seen.size();
}

// Every node the arena holds: full records and wrappers.
std::size_t all_nodes(const tarv_syntax::Tree& t) { return std::size_t{t.size()} + t.wrap_count(); }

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
        // Nothing of abandoned attempts or unused memo entries is left.
        ASSERT_EQ(all_nodes(memo.tree), reachable(memo)) << src;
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

// What the memo remembers outlives the rewind past it (with whatever the
// abandoned attempt built before it) and is handed out again on a hit; what
// nothing uses is gone from the final tree.
TEST(Memo, RewindsDropAbandonedNodesAndKeepRememberedOnes) {
  static constexpr MemoRule kRemembered{"remembered"};
  const auto remembered = g::memo(kRemembered, g::node(NodeKind::Primary, identifier));
  struct Case {
    const char* name;
    Result<Piece> (*rule)(TokenStream&);
    std::size_t during;  // nodes in the arena after the rule
    std::size_t final;   // in the tree the parse returns
  };
  static constexpr auto kReused = g::alt(g::seq(identifier, remembered, g::K::Plus),
                                         g::seq(identifier, remembered, identifier));
  static constexpr auto kUnused = g::alt(g::seq(identifier, remembered, g::K::Plus),
                                         g::seq(identifier, identifier, identifier));
  const Case cases[] = {
      // a (abandoned, but below the floor), remembered b (2 nodes), then a, the hit, c.
      {"reused", [](TokenStream& s) { return kReused(s); }, 5, 4},
      // The abandoned a and the remembered pair stay while the parse runs, then go.
      {"unused", [](TokenStream& s) { return kUnused(s); }, 6, 3},
  };
  auto toks = lex("a b c");
  for (const Case& c : cases) {
    TokenStream s(toks, {});
    ASSERT_TRUE(c.rule(s).ok()) << c.name;
    EXPECT_EQ(all_nodes(s.tree()), c.during) << c.name;
    std::string during;
    for (auto id : s.pending()) during += tarv_syntax::iter::render_tree(s.tree().node(id), {"t.sv"});
    ParseOutcome o = parse_rule(toks, c.rule);
    ASSERT_EQ(o.status, ParseOutcome::Status::Ok) << c.name;
    EXPECT_EQ(all_nodes(o.tree), c.final) << c.name;
    std::string after;
    for (auto id : o.roots) after += tarv_syntax::iter::render_tree(o.tree.node(id), {"t.sv"});
    EXPECT_EQ(after, during) << c.name;
  }
}

TEST(Memo, TableFindsEveryEntryAcrossGrowth) {
  static constexpr MemoRule kA{"a"}, kB{"b"};
  MemoTable t;  // no size hint: grows past every position
  for (std::uint32_t pos = 0; pos < 5000; ++pos) {
    MemoEntry e;
    e.rule = memo_key(pos % 3 ? &kA : &kB);
    e.arg = static_cast<std::uint16_t>(pos % 7);
    e.end = pos + 1;
    t.insert(pos, e);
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

TEST(Memo, EntriesAtOnePositionAreKeptApartByRuleArgumentAndContext) {
  static constexpr MemoRule kA{"a"}, kB{"b"};
  MemoTable t(4);
  std::uint32_t end = 0;
  for (const MemoRule* rule : {&kA, &kB})
    for (std::uint32_t arg : {0u, 3u})
      for (Context cx : {Context::None, Context::AttributeValue}) {
        MemoEntry e;
        e.rule = memo_key(rule);
        e.arg = static_cast<std::uint16_t>(arg);
        e.context = static_cast<std::uint8_t>(cx);
        e.end = ++end;
        t.insert(2, e);
      }
  end = 0;
  for (const MemoRule* rule : {&kA, &kB})
    for (std::uint32_t arg : {0u, 3u})
      for (Context cx : {Context::None, Context::AttributeValue}) {
        const MemoEntry* e = t.find(rule, 2, arg, cx);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->end, ++end);
        EXPECT_EQ(t.find(rule, 1, arg, cx), nullptr);
        EXPECT_EQ(t.find(rule, 3, arg, cx), nullptr);
      }
  EXPECT_EQ(t.find(&kA, 2, 1), nullptr);
  EXPECT_EQ(t.find(&kA, 1000, 0), nullptr);  // past every position seen
}

TEST(Memo, EntryAndNodeSizes) {
  // Figures quoted in the design notes; a change here should be deliberate.
  EXPECT_EQ(sizeof(tarv_syntax::NodeRec), 20u);
  EXPECT_EQ(sizeof(MemoEntry), 32u);
}

}  // namespace
