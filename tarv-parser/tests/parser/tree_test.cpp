// Node kinds, the node arena, Node and NodeIter, node building with grouped span merging, deep trees.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <stdexcept>

#include "tarv_parser/parser/token_list.hpp"
#include "toy_grammar.hpp"

namespace {

using namespace toy;
using tarv_syntax::kNodeKindCount;
using tarv_syntax::kNodeKindNames;
using tarv_syntax::Node;
using tarv_syntax::NodeRec;
using tarv_syntax::iter::NodeIter;
using tarv_parser::parser::detail::NodeBuilder;
using tarv_parser::parser::TokenList;

TEST(NodeKinds, NamesByNumber) {
  EXPECT_EQ(kNodeKindCount, 768);
  EXPECT_EQ(kNodeKindNames[0], "GenerateRegion");
  EXPECT_EQ(kNodeKindNames[91], "Expression");
  EXPECT_EQ(kNodeKindNames[443], "SourceText");
  EXPECT_EQ(kNodeKindNames[767], "ImportExport");
  EXPECT_EQ(static_cast<int>(NodeKind::Expression), 91);
  EXPECT_EQ(static_cast<int>(NodeKind::SourceText), 443);
  std::set<std::string_view> unique(std::begin(kNodeKindNames), std::end(kNodeKindNames));
  EXPECT_EQ(unique.size(), 768u);
}

TEST(Tree, ChildrenSpansAndNodeIter) {
  auto toks = lex("a b c");
  const TokenList list(toks);
  Tree t(list.spans());
  const NodeId a = t.add(NodeKind::Identifier, 0, {0, 1, 0}, {});
  const NodeId c = t.add(NodeKind::Identifier, 0, {4, 5, 2}, {});
  const NodeId kids[] = {a, c};
  const NodeId p = t.add(NodeKind::Expression, 4, {0, 5, 0}, kids);
  Node n = t.node(p);
  EXPECT_EQ(n.name(), "Expression");
  EXPECT_EQ(n.variant(), 4);
  EXPECT_EQ(n.span().file, "t.sv");
  EXPECT_EQ(n.span().end, 5u);
  NodeIter ch = n.children();
  ASSERT_EQ(ch.size(), 2u);
  EXPECT_EQ(ch[0], t.node(a));
  EXPECT_EQ(ch[1].span().start, 4u);
  EXPECT_EQ(t.node(a).children().size(), 0u);
  NodeIter both = ch + t.node(a).children() + NodeIter({t.node(p)});
  ASSERT_EQ(both.size(), 3u);
  EXPECT_EQ(both[2], n);
  // The empty span has no file and no links.
  const NodeId e = t.add(NodeKind::BitSelect, 0, {}, {});
  EXPECT_TRUE(t.node(e).span().file.empty());
  EXPECT_EQ(t.node(e).span().end, 0u);
}

TEST(Render, VariantNamesPruneAndHiddenEmptyNodes) {
  auto toks = lex("a b", "m.sv");
  const TokenList list(toks);
  Tree t(list.spans());
  const NodeId id = t.add(NodeKind::Identifier, 1, {0, 1, 0}, {});
  const NodeId bits = t.add(NodeKind::BitSelect, 0, {}, {});
  const NodeId sel_kids[] = {bits};
  const NodeId sel = t.add(NodeKind::Select, 0, {}, sel_kids);
  const NodeId kids[] = {id, sel};
  const NodeId p = t.add(NodeKind::Primary, 1, {0, 3, 0}, kids);
  using tarv_syntax::iter::RenderOptions;
  EXPECT_EQ(tarv_syntax::iter::render_tree(t.node(p), {"m.sv"}),
            "Primary.HierarchicalIdentifier 0..3\n  Identifier.EscapedIdentifier 0..1\n  Select :0..0\n"
            "    BitSelect :0..0\n");
  RenderOptions hide{"other.sv"};
  hide.hide_empty = true;
  EXPECT_EQ(tarv_syntax::iter::render_tree(t.node(p), hide),
            "Primary.HierarchicalIdentifier m.sv:0..3\n  Identifier.EscapedIdentifier m.sv:0..1\n");
  const NodeKind prune[] = {NodeKind::Primary};
  RenderOptions pruned{"m.sv"};
  pruned.prune = prune;
  EXPECT_EQ(tarv_syntax::iter::render_tree(t.node(p), pruned), "Primary.HierarchicalIdentifier 0..3\n");
  // A variant number past the kind's names prints the kind alone.
  EXPECT_EQ(tarv_syntax::variant_name(NodeKind::Identifier, 7), "");
}

TEST(Tree, RewindDropsChildListsWithTheirNodes) {
  Tree t;
  const NodeId a = t.add(NodeKind::Identifier, 0, {}, {});
  const Tree::Mark m = t.mark();
  const NodeId three[] = {a, a, a};
  t.add(NodeKind::Expression, 0, {}, three);
  t.rewind(m);
  EXPECT_EQ(t.size(), 1u);
  // The last node's children end with the list: the dropped node's are gone.
  EXPECT_EQ(t.node(a).child_count(), 0u);
  const NodeId one[] = {a};
  const NodeId p = t.add(NodeKind::Expression, 0, {}, one);
  EXPECT_EQ(t.node(p).child_count(), 1u);
  EXPECT_EQ(t.node(a).child_count(), 0u);
  t.rewind(t.mark());  // a mark at the end drops nothing
  EXPECT_EQ(t.size(), 2u);
  t.rewind(Tree::Mark{7});  // nor does one past it
  EXPECT_EQ(t.size(), 2u);
}

// What a memo entry refers to stays where it is: rewinds stop at the floor.
TEST(Tree, ProtectedNodesOutliveRewinds) {
  auto toks = lex("a b c d");
  const TokenList list(toks);
  Tree t(list.spans());
  const Tree::Mark start = t.mark();
  t.add(NodeKind::Identifier, 0, {0, 1, 0}, {});
  const NodeId leaf = t.add(NodeKind::Identifier, 0, {6, 7, 3}, {});
  t.protect();  // an inner memo entry
  const Tree::Mark attempt = t.mark();
  t.add(NodeKind::Identifier, 0, {2, 3, 1}, {});
  t.rewind(attempt);  // an abandoned alternative above the floor goes
  EXPECT_EQ(t.size(), 2u);
  const NodeId b = t.add(NodeKind::Identifier, 0, {4, 5, 2}, {});
  const NodeId kids[] = {b, leaf};
  const NodeId root = t.add(NodeKind::Expression, 2, {4, 7, 2}, kids);
  t.protect();
  const std::string expected =
      "Expression.IncOrDec 4..7\n  Identifier.SimpleIdentifier 4..5\n  Identifier.SimpleIdentifier 6..7\n";
  EXPECT_EQ(tarv_syntax::iter::render_tree(t.node(root), {"t.sv"}), expected);
  t.rewind(start);  // past everything: nothing below the floor goes
  EXPECT_EQ(t.size(), 4u);
  EXPECT_EQ(tarv_syntax::iter::render_tree(t.node(root), {"t.sv"}), expected);
  // Nodes built after the floor still go with a rewind, their children with them.
  const NodeId two[] = {root, root};
  t.add(NodeKind::Expression, 0, {}, two);
  t.rewind(start);
  EXPECT_EQ(t.size(), 4u);
  EXPECT_EQ(t.node(root).child_count(), 2u);
  // Compaction leaves the floor behind with the nodes it drops.
  NodeId roots[] = {leaf};
  t.compact(roots);
  EXPECT_EQ(t.size(), 1u);
  t.add(NodeKind::BitSelect, 0, {}, {});
  t.rewind(Tree::Mark{1});
  EXPECT_EQ(t.size(), 1u);
}

// The count of nodes kept only by the floor bounds the unreached ones from above:
// each rewind below the floor adds its stretch once, however the stretches overlap.
TEST(Tree, CountsWhatTheFloorKeptOnce) {
  Tree t;
  const auto build = [&t](std::uint32_t n) {
    for (std::uint32_t i = 0; i < n; ++i) t.add(NodeKind::Identifier, 0, {}, {});
  };
  build(10);
  t.protect();
  t.rewind(Tree::Mark{10});  // at the floor: nothing kept
  EXPECT_EQ(t.kept_abandoned(), 0u);
  t.rewind(Tree::Mark{6});  // [6, 10)
  EXPECT_EQ(t.kept_abandoned(), 4u);
  t.rewind(Tree::Mark{8});  // inside it
  EXPECT_EQ(t.kept_abandoned(), 4u);
  build(10);
  t.protect();
  t.rewind(Tree::Mark{15});  // [15, 20) beside it
  EXPECT_EQ(t.kept_abandoned(), 9u);
  t.rewind(Tree::Mark{2});  // [2, 20) takes both in
  EXPECT_EQ(t.kept_abandoned(), 18u);
  build(5);
  t.protect();
  t.rewind(Tree::Mark{22});  // [22, 25) apart from it
  EXPECT_EQ(t.kept_abandoned(), 21u);
  NodeId roots[] = {0};
  t.compact(roots);
  EXPECT_EQ(t.kept_abandoned(), 0u);
}

// The lists grow past their room, whatever the child counts, without losing a node; a tree
// moved from is empty and takes nodes again.
TEST(Tree, GrowsPastItsRoomAndMovesWhole) {
  Tree t;
  t.reserve(3, 3);
  std::vector<NodeId> leaves;
  for (std::uint32_t i = 0; i < 700; ++i) leaves.push_back(t.add(NodeKind::Identifier, 0, {i, i + 1, i}, {}));
  // Parents of 1, 2, 3, ... 40 children: the last ones need more room for children at once.
  std::vector<NodeId> parents;
  std::size_t next = 0;
  for (std::uint32_t n = 1; next + n <= leaves.size(); ++n) {
    parents.push_back(t.add(NodeKind::Primary, 0, {}, std::span<const NodeId>(leaves.data() + next, n)));
    next += n;
  }
  const auto check = [&](const Tree& tree) {
    EXPECT_EQ(tree.size(), leaves.size() + parents.size());
    std::size_t leaf = 0;
    for (std::uint32_t p = 0; p < parents.size(); ++p) {
      const auto kids = tree.children_of(parents[p]);
      ASSERT_EQ(kids.size(), p + 1u);
      for (const NodeId k : kids) EXPECT_EQ(k, leaves[leaf++]);
    }
    EXPECT_EQ(tree.rec(leaves.back()).span.start, 699u);
  };
  check(t);
  Tree moved = std::move(t);
  check(moved);
  EXPECT_EQ(t.size(), 0u);  // NOLINT(bugprone-use-after-move): moving leaves it empty
  EXPECT_EQ(t.bytes_used(), 0u);
  const NodeId again = t.add(NodeKind::Identifier, 0, {}, {});
  EXPECT_EQ(again, 0u);
  EXPECT_EQ(t.children_of(again).size(), 0u);
}

// Lists large enough to ask for huge pages hold what they are given through growth and
// copies, and asking for any range, aligned or not, empty or not, is harmless.
TEST(Pages, LargeListsKeepTheirContents) {
  std::vector<std::uint32_t, tarv_syntax::LargeAllocator<std::uint32_t>> v;
  const std::uint32_t n = (tarv_syntax::kHugePagesFrom / sizeof(std::uint32_t)) * 3 + 12345;
  for (std::uint32_t i = 0; i < n; ++i) v.push_back(i * 7u);
  auto copy = v;
  for (std::uint32_t i = 0; i < n; i += 4097) ASSERT_EQ(copy[i], i * 7u);
  EXPECT_EQ(copy.back(), (n - 1) * 7u);
  char* bytes = reinterpret_cast<char*>(v.data());
  for (const std::size_t offset : {std::size_t{0}, std::size_t{1}, std::size_t{4095}, std::size_t{5000}})
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{4096}, std::size_t{3} << 20})
      tarv_syntax::advise_huge_pages(bytes + offset, size);
  for (std::uint32_t i = 0; i < n; i += 4097) ASSERT_EQ(v[i], i * 7u);
  EXPECT_EQ(v.back(), (n - 1) * 7u);
}

// A large list's block is kept when the list goes, and the next list of its size or less takes
// it (a smaller one gives the block's tail back); blocks are kept within the bound, the oldest
// given back first, and none larger than the bound. Sanitizer builds take blocks from the heap
// and keep none.
TEST(Pages, BlocksOfLargeListsAreKeptWithinTheBound) {
  using Bytes = std::vector<std::uint8_t, tarv_syntax::LargeAllocator<std::uint8_t>>;
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  const auto kept = [] { return tarv_syntax::kept_block_bytes(); };
  const std::size_t before = kept();
  const std::uint8_t* first = nullptr;
  {
    Bytes a(5 * kMiB, 1);
    first = a.data();
  }
  if (kept() == before) GTEST_SKIP() << "blocks come from the heap in this build";
  EXPECT_EQ(kept() - before, 6 * kMiB);  // whole huge pages
  {
    Bytes b(3 * kMiB + 5, 2);
    EXPECT_EQ(b.data(), first);
    EXPECT_EQ(kept(), before);
    for (std::size_t i = 0; i < b.size(); i += 4093) ASSERT_EQ(b[i], 2);
    EXPECT_EQ(b.back(), 2);
  }
  EXPECT_EQ(kept() - before, 4 * kMiB);
  {
    std::vector<Bytes> many(tarv_syntax::kReusedAtMost / (16 * kMiB) + 4);
    for (Bytes& m : many) m.reserve(16 * kMiB);  // room only: nothing written
  }
  EXPECT_LE(kept(), tarv_syntax::kReusedAtMost);
  EXPECT_GE(kept(), tarv_syntax::kReusedAtMost - 16 * kMiB);
  const std::size_t full = kept();
  {
    Bytes huge;
    huge.reserve(tarv_syntax::kReusedAtMost + kMiB);
  }
  EXPECT_EQ(kept(), full);
  // Small lists come from the heap and are never kept.
  { Bytes small(tarv_syntax::kReusedFrom - 1, 3); }
  EXPECT_EQ(kept(), full);
}

// Threads that make and drop large lists at once never share a block: each finds what it wrote.
TEST(Pages, KeptBlocksAreHandedToOneListAtATime) {
  using Bytes = std::vector<std::uint8_t, tarv_syntax::LargeAllocator<std::uint8_t>>;
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t, &wrong] {
      for (int round = 0; round < 40; ++round) {
        const std::size_t size = (std::size_t{300} << 10) + static_cast<std::size_t>((t * 7 + round * 13) % 23) * (std::size_t{256} << 10);
        const auto mark = static_cast<std::uint8_t>(t * 40 + round + 1);
        Bytes a(size, mark);
        Bytes b(size / 2 + 1, static_cast<std::uint8_t>(~mark));
        for (std::size_t i = 0; i < a.size(); i += 997) wrong += a[i] != mark;
        for (std::size_t i = 0; i < b.size(); i += 997) wrong += b[i] != static_cast<std::uint8_t>(~mark);
        wrong += a.back() != mark;
      }
    });
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_LE(tarv_syntax::kept_block_bytes(), tarv_syntax::kReusedAtMost);
}

// Deep chains built between floors and rewinds keep their shape through compaction.
TEST(Tree, ChainsAcrossFloorsAndRewinds) {
  Tree t;
  NodeId chain[] = {t.add(NodeKind::Identifier, 0, {}, {})};
  t.protect();
  std::uint32_t depth = 1;
  for (std::uint32_t batch : {1u, 3u, 15u, 17u, 40u, 200u, 1000u}) {
    const Tree::Mark from = t.mark();
    for (std::uint32_t i = 0; i < batch; ++i) {
      // Every other node also has a leaf child of its own, so child lists vary in length.
      if (i % 2) {
        const NodeId kids[] = {chain[0], t.add(NodeKind::BitSelect, 0, {}, {})};
        chain[0] = t.add(NodeKind::Primary, 0, {}, kids);
      } else {
        const NodeId kids[] = {chain[0]};
        chain[0] = t.add(NodeKind::Primary, 0, {}, kids);
      }
      ++depth;
    }
    t.protect();
    t.add(NodeKind::BitSelect, 0, {}, {});  // nodes come and go between floors
    t.rewind(from);
  }
  std::uint32_t primaries = 0, leaves = 0;
  tarv_syntax::iter::walk_preorder(t.node(chain[0]), [&](Node n, std::uint32_t) {
    (n.kind() == NodeKind::Primary ? primaries : leaves)++;
    if (n.kind() == NodeKind::Primary) {
      EXPECT_GE(n.child_count(), 1u);
    }
  });
  EXPECT_EQ(primaries, depth - 1);
  const std::string before = tarv_syntax::iter::render_tree(t.node(chain[0]));
  t.compact(chain);
  EXPECT_EQ(t.size(), primaries + leaves);
  EXPECT_EQ(tarv_syntax::iter::render_tree(t.node(chain[0])), before);
}

TEST(Tree, CompactLeavesWhatTheRootsReachChildrenFirst) {
  auto toks = lex("a b c");
  const TokenList list(toks);
  Tree t(list.spans());
  t.add(NodeKind::Identifier, 0, {4, 5, 2}, {});
  t.protect();  // remembered, never used
  NodeId used[] = {t.add(NodeKind::Identifier, 0, {2, 3, 1}, {})};
  t.protect();
  t.add(NodeKind::BitSelect, 0, {}, {});  // built and left unused
  const NodeId a = t.add(NodeKind::Identifier, 0, {0, 1, 0}, {});
  const NodeId kids[] = {a, used[0]};
  const NodeId e = t.add(NodeKind::Expression, 0, {0, 3, 0}, kids);
  NodeId roots[] = {e, used[0]};  // two roots, one also a child of the other
  const std::string before = tarv_syntax::iter::render_tree(t.node(roots[0]), {"t.sv"}) +
                             tarv_syntax::iter::render_tree(t.node(roots[1]), {"t.sv"});
  EXPECT_EQ(t.size(), 5u);
  t.compact(roots);
  EXPECT_EQ(t.size(), 3u);
  EXPECT_EQ(tarv_syntax::iter::render_tree(t.node(roots[0]), {"t.sv"}) +
                tarv_syntax::iter::render_tree(t.node(roots[1]), {"t.sv"}),
            before);
  for (NodeId id = 0; id < t.size(); ++id)
    for (const NodeId c : t.children_of(id)) EXPECT_LT(c, id);
  EXPECT_EQ(t.bytes_used(), 3 * sizeof(NodeRec) + 2 * sizeof(NodeId));
}

// A node over one node with that node's span is a wrapper record: it reads like any node,
// rewinds drop it unless protected, and compaction keeps it only where the roots reach it.
TEST(Tree, WrappersReadLikeNodesAndFollowRewindsAndCompaction) {
  auto toks = lex("a b");
  const TokenList list(toks);
  Tree t(list.spans());
  const NodeId a = t.add(NodeKind::Identifier, 0, {0, 1, 0}, {});
  const NodeId wa = t.wrap(NodeKind::Primary, 2, a);
  const NodeId wwa = t.wrap(NodeKind::Expression, 1, wa);
  EXPECT_TRUE(tarv_syntax::is_wrap(wa));
  EXPECT_EQ(t.kind_of(wwa), NodeKind::Expression);
  EXPECT_EQ(t.rec(wwa).variant, 1u);
  EXPECT_EQ(t.span_of(wwa), (PackedSpan{0, 1, 0}));
  ASSERT_EQ(t.children_of(wwa).size(), 1u);
  EXPECT_EQ(t.children_of(wwa)[0], wa);
  EXPECT_EQ(tarv_syntax::iter::render_tree(t.node(wwa), {"t.sv"}),
            "Expression.Unary 0..1\n  Primary.EmptyUnpackedArrayConcatenation 0..1\n    Identifier.SimpleIdentifier 0..1\n");
  t.protect();
  const Tree::Mark m = t.mark();
  const NodeId b = t.add(NodeKind::Identifier, 0, {2, 3, 1}, {});
  t.wrap(NodeKind::Primary, 2, b);
  t.rewind(m);
  EXPECT_EQ(t.wrap_count(), 2u);  // the protected ones stay, the later one goes
  const NodeId kids[] = {wwa};
  NodeId roots[] = {t.add(NodeKind::SourceText, 0, {0, 1, 0}, kids)};
  t.wrap(NodeKind::Primary, 0, a);  // reached by no root
  const std::string before = tarv_syntax::iter::render_tree(t.node(roots[0]), {"t.sv"});
  t.compact(roots);
  EXPECT_EQ(t.wrap_count(), 2u);
  EXPECT_EQ(t.size(), 2u);
  EXPECT_EQ(tarv_syntax::iter::render_tree(t.node(roots[0]), {"t.sv"}), before);
}

TEST(Tree, DeepTreesAreWalkedWithoutRecursion) {
  // A million-deep chain: walks, comparison and destruction use explicit stacks.
  constexpr std::uint32_t kDepth = 1'000'000;
  Tree t;
  NodeId prev = t.add(NodeKind::Identifier, 0, {}, {});
  for (std::uint32_t i = 1; i < kDepth; ++i) {
    const NodeId kid[] = {prev};
    prev = t.add(NodeKind::Primary, 0, {}, kid);
  }
  std::uint32_t visited = 0, deepest = 0;
  tarv_syntax::iter::walk_preorder(t.node(prev), [&](Node, std::uint32_t d) {
    ++visited;
    deepest = std::max(deepest, d);
  });
  EXPECT_EQ(visited, kDepth);
  EXPECT_EQ(deepest, kDepth - 1);
  Tree copy = t;
  EXPECT_TRUE(tarv_syntax::iter::same_tree(t.node(prev), copy.node(prev)));
  EXPECT_FALSE(tarv_syntax::iter::same_tree(t.node(prev), copy.node(prev - 1)));
  // The dump's indentation stops growing, so its size stays linear in the node count.
  const std::string dump = tarv_syntax::iter::render_tree(t.node(prev));
  EXPECT_LT(dump.size(), std::size_t{kDepth} * 200);
  EXPECT_NE(dump.find("\n" + std::string(128, ' ') + "[depth 65] Primary"), std::string::npos);
  EXPECT_EQ(dump.substr(0, 26), "Primary.PrimaryLiteral 0..");
}

TEST(NodeBuilder, MergesGroupByGroupAcrossFiles) {
  // x in a.sv, then a tuple (y in b.sv, z in a.sv): the tuple's span is b.sv's,
  // so z does not widen the node; folded flat, z would.
  std::vector<SpannedToken> toks = lex("x y z", "a.sv");
  toks[1].span.file = "b.sv";
  TokenStream s(toks, {});
  NodeBuilder b(s);
  b.add(utils::token(s, toks[0].token).value());
  SpanAcc tuple(s);
  tuple.add(utils::token(s, toks[1].token).value());
  tuple.add(utils::token(s, toks[2].token).value());
  b.add(tuple.piece());
  Piece grouped = b.finish(NodeKind::Expression);
  EXPECT_EQ(grouped.span.start, 0u);
  EXPECT_EQ(grouped.span.end, 1u);

  s.set_position(0);
  NodeBuilder flat(s);
  for (int i = 0; i < 3; ++i) flat.add(utils::token(s, toks[i].token).value());
  EXPECT_EQ(flat.finish(NodeKind::Expression).span.end, 5u);
}

TEST(NodeBuilder, NodeWithoutTokensHasTheEmptySpan) {
  auto toks = lex("a");
  TokenStream s(toks, {});
  Piece p = NodeBuilder(s).add(Piece()).finish(NodeKind::BitSelect);
  EXPECT_EQ(p.nodes, 1u);
  EXPECT_EQ(p.span, PackedSpan{});
  // Its parent takes the next piece's span whole.
  NodeBuilder parent(s, p);
  parent.add(utils::token(s, toks[0].token).value());
  Piece q = parent.finish(NodeKind::Select);
  EXPECT_EQ(s.tree().node(s.pending().back()).span().file, "t.sv");
  EXPECT_EQ(q.span.end, 1u);
  EXPECT_EQ(s.tree().node(s.pending().back()).child_count(), 1u);
}

// A node's children are every node parsed since it started: a hand-written
// step that drops a piece it parsed cannot lose that node from the tree.
TEST(NodeCombinator, EveryNodeParsedIsAChild) {
  auto toks = lex("a b");
  TokenStream s(toks, {});
  auto dropping = [](TokenStream& s) -> Result<Piece> {
    TARV_TRY(first, identifier(s));
    (void)first;
    return identifier(s);
  };
  ASSERT_TRUE(g::node(NodeKind::Expression, dropping)(s).ok());
  tarv_syntax::Node n = s.tree().node(s.pending().back());
  EXPECT_EQ(n.child_count(), 2u);
  EXPECT_EQ(n.child(0).span().start, 0u);
}

}  // namespace
