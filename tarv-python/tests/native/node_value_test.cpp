// Node values: the snapshot of a parsed tree against the tree itself, what it keeps after the
// parse's data are gone, copy on write, and walks, comparisons and freeing of trees far deeper
// than a small stack could recurse through.
#include <map>
#include <gtest/gtest.h>
#include <pthread.h>

#include <memory>
#include <string>
#include <vector>

#include "node_value.hpp"
#include "tarv_parser/parser/parse.hpp"
#include "tarv_parser/preprocessor/preprocessor.hpp"
#include "tarv_syntax/iter.hpp"

namespace tarv_python {
namespace {

namespace pp = tarv_parser::preprocessor;
using tarv_parser::parser::ParseOutcome;

// One parse of an expression with everything its tree borrows.
struct Parsed {
  std::string src;
  std::string file = "t.sv";
  pp::PreprocessorCache cache;
  std::vector<tarv_parser::SpannedToken> tokens;
  ParseOutcome out;
};

std::unique_ptr<Parsed> parse_expression(std::string src, bool compact = true) {
  auto p = std::make_unique<Parsed>();
  p->src = std::move(src);
  pp::TextTokenSource source(p->src, p->file);
  pp::PreprocessorState state({}, {});
  auto tokens = pp::preprocess(source, state, p->cache);
  EXPECT_TRUE(tokens.has_value());
  if (tokens) p->tokens = std::move(*tokens);
  tarv_parser::parser::ParseOptions options;
  options.compact = compact;
  p->out = tarv_parser::parser::parse_rule(p->tokens, tarv_parser::parser::find_rule("expression"), options);
  EXPECT_EQ(p->out.status, ParseOutcome::Status::Ok) << p->out.message;
  return p;
}

// The snapshot takes an arena over: it gets a copy, so that the test can still walk the parse.
NodeValue snapshot_of(const Parsed& p) {
  FileNames names;
  tarv_syntax::Tree arena = p.out.tree;
  SnapshotRef snap = build_snapshot(arena, p.out.roots.front(), names);
  const std::uint32_t root = snap.get()->root;
  return NodeValue(std::move(snap), root);
}

// Runs `fn` on a thread with a 256 KiB stack: whatever it walks must not recurse.
template <class F>
void on_small_stack(F fn) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 256 * 1024);
  pthread_t t;
  auto body = +[](void* f) -> void* {
    (*static_cast<F*>(f))();
    return nullptr;
  };
  ASSERT_EQ(pthread_create(&t, &attr, body, &fn), 0);
  pthread_join(t, nullptr);
  pthread_attr_destroy(&attr);
}

TEST(TreeSnapshot, WalksLikeTheParsedTree) {
  for (const char* src : {"a", "a + b * c", "f(x, y)[3] ? {a, b} : -c", "`define M(x) x * 2\na + `M(b)",
                          // Tokens of the file and of expansions in turn: a run of places each.
                          "`define M(x) x\n`M(a) + b + `M(c) * d - `M(e)"}) {
    auto p = parse_expression(src);
    NodeIteratorValue it{{snapshot_of(*p)}};
    std::size_t count = 0;
    tarv_syntax::iter::walk_preorder(p->out.root(), [&](tarv_syntax::Node n, std::uint32_t) {
      std::optional<NodeValue> v = it.next();
      ASSERT_TRUE(v.has_value()) << src;
      EXPECT_EQ(v->name(), n.name()) << src;
      EXPECT_EQ(v->span(), span_value(n.span())) << src << " " << n.name();
      EXPECT_EQ(v->child_count(), n.child_count()) << src;
      ++count;
    });
    EXPECT_FALSE(it.next().has_value()) << src;
    EXPECT_GT(count, 0u);
  }
}

TEST(TreeSnapshot, KeepsNothingOfTheParse) {
  NodeValue root;
  SpanValue expected;
  {
    auto p = parse_expression("`define M(x) x * 2\na + `M(b)");
    root = snapshot_of(*p);
    // The right operand came from the macro: its span links into the macro body.
    expected = span_value(p->out.root().child(p->out.root().child_count() - 1).span());
    ASSERT_TRUE(expected.expanded_from != nullptr);
    p->src.assign(p->src.size(), '#');
    p->file.assign(p->file.size(), '#');
  }  // source, tokens, cache and arena are gone
  EXPECT_EQ(root.span().file.view(), "t.sv");
  EXPECT_EQ(root.child(root.child_count() - 1).span(), expected);
}

TEST(TreeSnapshot, PlacesAreSharedAndNodesAreSmall) {
  std::string src = "a";
  for (int i = 0; i < 1000; ++i) src += " + b" + std::to_string(i);
  auto p = parse_expression(src);
  FileNames names;
  SnapshotRef snap = build_snapshot(p->out.tree, p->out.roots.front(), names);
  const TreeSnapshot& t = *snap.get();
  EXPECT_EQ(p->out.tree.size(), 0u);  // taken over
  // Every token lies in the main file without links: one place besides the empty span.
  EXPECT_EQ(t.places.size(), 2u);
  EXPECT_EQ(t.place_runs.size(), 1u);  // kept by runs of tokens, not per token
  EXPECT_LE(t.bytes(), (t.nodes.size() + t.wraps.size()) * 28 + 1024);
  // Every node but the root is the child of exactly one node (the arena was compacted): full
  // records and wrappers alike.
  std::map<std::uint32_t, int> parents;
  std::vector<std::uint32_t> ids;
  for (std::uint32_t i = 0; i < t.nodes.size(); ++i) ids.push_back(i);
  for (std::uint32_t i = 0; i < t.wraps.size(); ++i) ids.push_back(tarv_syntax::kWrapBit | i);
  EXPECT_GT(t.wraps.size(), 0u);
  for (const std::uint32_t i : ids) {
    parents[i];
    for (std::uint32_t k = 0; k < t.child_count(i); ++k) ++parents[t.child(i, k)];
  }
  for (const auto& [i, n] : parents) EXPECT_EQ(n, i == t.root ? 0 : 1) << i;
}

// The arena as the parse leaves it also holds the nodes of attempts it gave up; the root
// reaches the same tree as from the compacted arena.
TEST(TreeSnapshot, SameFromTheArenaAsFromItsCompaction) {
  const std::string src = "f(a[1] + b.c, {d, e}) ? g : h(i[2:3])";
  auto kept = parse_expression(src, false);
  auto compacted = parse_expression(src, true);
  const NodeValue a = snapshot_of(*kept);
  const NodeValue b = snapshot_of(*compacted);
  EXPECT_TRUE(a == b);
}

// An arena the root reaches mostly is kept as it is; one it reaches less than three quarters
// of keeps only what it reaches.
TEST(TreeSnapshot, DropsWhatTheRootLeavesWhenItIsMuch) {
  using tarv_syntax::NodeId;
  using tarv_syntax::NodeKind;
  // Three nodes reached: beside one more (3 of 4) all stay; beside four (3 of 7) they go.
  for (const auto& [unreached, kept] : {std::pair{1u, 4u}, std::pair{4u, 3u}}) {
    tarv_syntax::Tree t;
    for (std::uint32_t i = 0; i < unreached; ++i) t.add(NodeKind::BitSelect, 0, {}, {});
    // Given up as a parse gives nodes up: a rewind past them that a memo entry's floor stops.
    t.protect();
    t.rewind(tarv_syntax::Tree::Mark{0});
    NodeId chain = t.add(NodeKind::Identifier, 0, {}, {});
    for (int i = 0; i < 2; ++i) {
      const NodeId kid[] = {chain};
      chain = t.add(NodeKind::Primary, 0, {}, kid);
    }
    const std::uint32_t total = t.size();
    FileNames names;
    SnapshotRef snap = build_snapshot(t, chain, names);
    EXPECT_EQ(snap.get()->nodes.size(), kept) << total;
    const NodeValue root(snap, snap.get()->root);
    EXPECT_EQ(root.name(), "Primary");
    EXPECT_EQ(root.child(0).child(0).name(), "Identifier");
  }
}

TEST(NodeValue, SettersCopyOnWrite) {
  auto p = parse_expression("a + b");
  const NodeValue root = snapshot_of(*p);
  const std::string name(root.name());

  NodeValue child = root.child(0);
  child.set_name("Renamed");
  EXPECT_EQ(root.child(0).name(), std::string(snapshot_of(*p).child(0).name()));
  EXPECT_EQ(child.name(), "Renamed");

  NodeValue copy = root;
  EXPECT_EQ(copy, root);
  copy.set_children({child, child});
  EXPECT_EQ(root.name(), name);
  EXPECT_NE(root.child_count(), 2u);
  ASSERT_EQ(copy.child_count(), 2u);
  EXPECT_EQ(copy.child(1).name(), "Renamed");
  EXPECT_FALSE(copy == root);

  // A value held only here changes in place; one shared with another does not.
  NodeValue shared = copy;
  copy.set_name("Mine");
  EXPECT_EQ(shared.name(), name);
  copy.set_span(SpanValue(SharedText("x.sv"), 1, 2));
  EXPECT_EQ(copy.name(), "Mine");
  EXPECT_EQ(copy.span(), SpanValue(SharedText("x.sv"), 1, 2));
  EXPECT_EQ(shared.span(), root.span());

  // Equal content, made apart, compares equal.
  NodeValue again = snapshot_of(*p);
  EXPECT_EQ(again, root);
  again.set_name(name);  // an owned copy with the same fields
  EXPECT_EQ(again, root);
}

TEST(NodeValue, IteratorsCompareTheirStacks) {
  auto p = parse_expression("a + b");
  NodeIteratorValue a{{snapshot_of(*p)}}, b{{snapshot_of(*p)}};
  EXPECT_EQ(a, b);
  a.next();
  EXPECT_FALSE(a == b);
  while (a.next()) {
  }
  while (b.next()) {
  }
  EXPECT_EQ(a, b);
  EXPECT_FALSE(a.next().has_value());
}

TEST(NodeValue, DeepOwnedChainsNeverRecurse) {
  on_small_stack([] {
    constexpr int kDepth = 200'000;
    auto chain = [] {
      NodeValue n;
      n.set_name("Leaf");
      for (int i = 0; i < kDepth; ++i) {
        NodeValue parent;
        parent.set_name("Link");
        parent.set_children({std::move(n)});
        n = std::move(parent);
      }
      return n;
    };
    NodeValue a = chain(), b = chain();
    EXPECT_EQ(a, b);
    NodeValue c = b;
    c.set_span(SpanValue(SharedText("x"), 0, 1));
    EXPECT_FALSE(a == c);
    std::size_t count = 0;
    NodeIteratorValue it{{a}};
    while (it.next()) ++count;
    EXPECT_EQ(count, std::size_t{kDepth} + 1);
  });  // a, b and c are freed on the small stack too
}

TEST(NodeValue, LongLeftNestedChainWalksAndComparesOnASmallStack) {
  std::string src = "a";
  for (int i = 0; i < 100'000; ++i) src += " + b";
  auto p = parse_expression(src);
  std::size_t native = 0;
  tarv_syntax::iter::walk_preorder(p->out.root(), [&](tarv_syntax::Node, std::uint32_t) { ++native; });
  const NodeValue one = snapshot_of(*p), other = snapshot_of(*p);
  on_small_stack([&] {
    EXPECT_EQ(one, other);  // two snapshots: every node compared
    std::size_t count = 0;
    NodeIteratorValue it{{one}};
    while (it.next()) ++count;
    EXPECT_EQ(count, native);
  });
}

}  // namespace
}  // namespace tarv_python
