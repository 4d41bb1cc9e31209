// Python-side syntax-tree values: the immutable snapshot of a parsed tree, the node values that
// Python Node objects hold (a place in a snapshot, or a node made by a setter), and the
// iterator's stack. Free of Python so that native tests can reach it.
#pragma once
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "span_value.hpp"
#include "tarv_syntax/tree.hpp"

namespace tarv_python {

// A whole parsed tree: the parse's arena itself, taken over before the source text, the tokens
// and the cache are freed; nothing in it borrows from them. A node is its arena record (20
// bytes, plus 4 in the child list for its place among its parent's children); its children are
// its run of the child list, which ends where the next record's begins. A node over exactly one
// node with that node's span is a wrapper record instead (8 bytes; its id has
// tarv_syntax::kWrapBit set). Besides the records,
// each token the nodes are anchored at has its place (kept by runs of tokens): the index of its
// span's file name and links in the table of places (0: the empty span, which has neither). The arena may also
// hold nodes that nothing reaches (attempts the parse gave up); the root never reaches them.
// Never changed once built, and shared by every node value that points into it. Counts are
// plain integers: values are only touched while the interpreter lock is held.
class TreeSnapshot {
 public:
  tarv_syntax::NodeRecs nodes;
  tarv_syntax::NodeIds children;            // node ids, each node's run in turn
  tarv_syntax::WrapRecs wraps;
  // The places of the tokens, by runs: the tokens from `first` up to the next run's first share
  // `place` (a file's tokens between macro expansions are one run).
  struct PlaceRun {
    std::uint32_t first = 0;
    std::uint32_t place = 0;
  };
  std::vector<PlaceRun> place_runs;
  std::uint32_t root = 0;
  // A span without its byte range: the file name (shared, one copy per file) and both link
  // chains. Tokens of the same place (every token of the main file) share one entry.
  std::vector<SpanValue> places;

  std::size_t bytes() const noexcept;
  std::string_view name(std::uint32_t i) const noexcept {
    return tarv_syntax::node_kind_name(tarv_syntax::is_wrap(i) ? wrap(i).kind : nodes[i].kind);
  }
  std::uint32_t start(std::uint32_t i) const noexcept { return span(i).start; }
  std::uint32_t end(std::uint32_t i) const noexcept { return span(i).end; }
  const SpanValue& place(std::uint32_t i) const noexcept {
    const std::uint32_t anchor = span(i).anchor;
    if (anchor == tarv_syntax::metadata::kNoAnchor || place_runs.empty()) return places[0];
    // The last run that starts at or before the anchor (the first starts at token 0).
    const auto after = std::upper_bound(place_runs.begin(), place_runs.end(), anchor,
                                        [](std::uint32_t a, const PlaceRun& r) { return a < r.first; });
    return places[std::prev(after)->place];
  }
  std::uint32_t child_count(std::uint32_t i) const noexcept {
    if (tarv_syntax::is_wrap(i)) return 1;
    const std::uint32_t end = i + 1 < nodes.size() ? nodes[i + 1].first_child : static_cast<std::uint32_t>(children.size());
    return end - nodes[i].first_child;
  }
  std::uint32_t child(std::uint32_t i, std::size_t n) const noexcept {
    if (tarv_syntax::is_wrap(i)) return wrap(i).inner;
    return children[nodes[i].first_child + n];
  }

 private:
  friend class SnapshotRef;
  std::size_t refs_ = 0;

  const tarv_syntax::WrapRec& wrap(std::uint32_t i) const noexcept { return wraps[i & ~tarv_syntax::kWrapBit]; }
  // A wrapper's span is the span of the record it ends in.
  tarv_syntax::PackedSpan span(std::uint32_t i) const noexcept {
    while (tarv_syntax::is_wrap(i)) i = wrap(i).inner;
    return nodes[i].span;
  }
};

class SnapshotRef {
 public:
  SnapshotRef() noexcept = default;
  explicit SnapshotRef(TreeSnapshot* s) noexcept : p_(s) {
    if (p_) ++p_->refs_;
  }
  SnapshotRef(const SnapshotRef& o) noexcept : SnapshotRef(o.p_) {}
  SnapshotRef(SnapshotRef&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
  SnapshotRef& operator=(SnapshotRef o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~SnapshotRef() {
    if (p_ && --p_->refs_ == 0) delete p_;
  }
  const TreeSnapshot* get() const noexcept { return p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }

 private:
  TreeSnapshot* p_ = nullptr;
};

// Makes a snapshot of `tree`, whose root is node `root`, taking the arena over (`tree` is left
// empty); where the root reaches less than three quarters of it, the rest is dropped first.
// File names are shared through `names`. The tokens the tree's spans come from must still live.
SnapshotRef build_snapshot(tarv_syntax::Tree& tree, tarv_syntax::NodeId root, FileNames& names);

struct OwnedNode;

// The value of one Python Node: a node of a snapshot, or a node that a setter made (its own
// name, span and children, the children being node values in turn). Values never change once
// made: a setter makes a new value for the one Node object it was called on, so a node read
// earlier never sees a later change, and copying a value copies a reference, not a subtree.
// Copying, comparing and freeing never recurse, however deep the tree.
class NodeValue {
 public:
  // An empty node (no name, empty span, no children); only a placeholder.
  NodeValue() noexcept = default;
  NodeValue(SnapshotRef snapshot, std::uint32_t index) noexcept
      : snapshot_(std::move(snapshot)), index_(index) {}
  NodeValue(const NodeValue& o) noexcept;
  NodeValue(NodeValue&& o) noexcept
      : snapshot_(std::move(o.snapshot_)), own_(o.own_), index_(o.index_) {
    o.own_ = nullptr;
  }
  NodeValue& operator=(NodeValue o) noexcept {
    std::swap(snapshot_, o.snapshot_);
    std::swap(own_, o.own_);
    std::swap(index_, o.index_);
    return *this;
  }
  ~NodeValue();

  std::string_view name() const noexcept;
  SpanValue span() const;
  std::size_t child_count() const noexcept;
  NodeValue child(std::size_t i) const;
  std::vector<NodeValue> children() const;

  // The same node with one field replaced. When this value is the only reference to a node
  // made by a setter, that node is changed in place (nobody else can see it).
  void set_name(std::string name);
  void set_span(SpanValue span);
  void set_children(std::vector<NodeValue> children);

  // Same name, same span (links included) and equal children, in order, at every depth.
  friend bool operator==(const NodeValue& a, const NodeValue& b);

 private:
  friend struct NodeView;
  friend void release_owned(OwnedNode* n) noexcept;
  // Makes this value a node of its own (copying the fields of the snapshot node, or of a node
  // shared with other values) that this value alone refers to.
  OwnedNode& own();

  SnapshotRef snapshot_;     // set for a node of a snapshot
  OwnedNode* own_ = nullptr;  // set for a node made by a setter
  std::uint32_t index_ = 0;
};

struct OwnedNode {
  std::size_t refs = 1;
  std::string name;
  SpanValue span;
  std::vector<NodeValue> children;
  OwnedNode* next_dead = nullptr;  // used only while freeing
};

// Drops one reference; frees what nobody refers to any more, iteratively.
void release_owned(OwnedNode* n) noexcept;

// A depth-first walk: a stack of node values, the next one on top.
struct NodeIteratorValue {
  std::vector<NodeValue> stack;

  // The next node (its children pushed, the first on top), or nothing at the end.
  std::optional<NodeValue> next();
  friend bool operator==(const NodeIteratorValue& a, const NodeIteratorValue& b);
};

}  // namespace tarv_python
