// The syntax tree: one uniform node record in an arena owned by the parse call,
// and Node, the reference through which consumers see a node's name, span and children.
#pragma once
#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "tarv_syntax/metadata/metadata.hpp"
#include "tarv_syntax/node_kind.inc"

namespace tarv_syntax {

using metadata::PackedSpan;
using metadata::Span;
using metadata::SpanSource;

using NodeId = std::uint32_t;
inline constexpr NodeId kNoNode = std::numeric_limits<NodeId>::max();

// 20 bytes: the merged span (computed once, when the node is built), where the
// node's run of child ids starts in its region's child list, the kind and which
// alternative of the production built it. A node's children end where the next
// node's begin (the last node's at the end of the list), so no count is stored.
// Ids instead of pointers make rollback a truncation.
struct NodeRec {
  PackedSpan span;
  std::uint32_t first_child;  // index into the child list
  NodeKind kind;
  std::uint16_t variant;
};
static_assert(sizeof(NodeRec) == 20);
static_assert(std::is_trivially_copyable_v<NodeRec>);

class Node;
namespace iter {
class NodeIter;
}

namespace detail {

// Node records in segments of doubling size (16, 32, 64, ...): growing never
// copies what is there, so a region that only grows is never held twice while
// it grows. Node i of segment k sits at i + 16 - (16 << k).
class NodeSegments {
 public:
  std::uint32_t size() const noexcept { return size_; }
  const NodeRec& operator[](std::uint32_t i) const noexcept {
    const auto [k, at] = locate(i);
    return segments_[k][at];
  }
  NodeRec& operator[](std::uint32_t i) noexcept {
    const auto [k, at] = locate(i);
    return segments_[k][at];
  }
  const std::vector<std::vector<NodeRec>>& segments() const noexcept { return segments_; }
  void append(const NodeRec* first, const NodeRec* last) {
    while (first != last) {
      const auto [k, at] = locate(size_);
      if (k == segments_.size()) segments_.emplace_back().reserve(std::size_t{kFirst} << k);
      std::vector<NodeRec>& seg = segments_[k];
      const std::size_t take = std::min<std::size_t>((std::size_t{kFirst} << k) - at, static_cast<std::size_t>(last - first));
      seg.insert(seg.end(), first, first + take);
      first += take;
      size_ += static_cast<std::uint32_t>(take);
    }
  }

 private:
  static constexpr std::uint32_t kShift = 4;
  static constexpr std::uint32_t kFirst = 1u << kShift;
  static std::pair<std::size_t, std::uint32_t> locate(std::uint32_t i) noexcept {
    const std::uint32_t j = i + kFirst;
    const std::size_t k = static_cast<std::size_t>(std::bit_width(j)) - 1 - kShift;
    return {k, j - (kFirst << k)};
  }

  std::vector<std::vector<NodeRec>> segments_;
  std::uint32_t size_ = 0;
};

// A node's children: its run of `refs`, ending where the next node's begins.
template <class Nodes>
std::span<const NodeId> children_in(const Nodes& nodes, const std::vector<NodeId>& refs, std::uint32_t i) noexcept {
  const std::uint32_t begin = nodes[i].first_child;
  const std::uint32_t end = i + 1 < nodes.size() ? nodes[i + 1].first_child : static_cast<std::uint32_t>(refs.size());
  return {refs.data() + begin, end - begin};
}

}  // namespace detail

// The arena of one parse. Nodes are built in the working region, which
// rewinding truncates, so an abandoned attempt leaves nothing behind. A memo
// entry hands its nodes out again after later rewinds, so keep() moves them to
// the kept region, which rewinds never touch. A node moves at most once, so
// this stays linear however deep memoised subtrees nest. compact() leaves only
// what the roots reach (dropping remembered outcomes nobody used), in one region.
//
// A node's children always have smaller ids within its region, and kept nodes
// refer to kept nodes only, so "every kept node, then every working node" puts
// children before their parents.
class Tree {
 public:
  // Ids of the kept region carry this bit.
  static constexpr NodeId kKeptBit = NodeId{1} << 31;

  struct Mark {
    std::uint32_t nodes = 0;  // of the working region
  };

  Tree() = default;
  explicit Tree(SpanSource spans) : spans_(spans) {}

  const SpanSource& spans() const noexcept { return spans_; }
  std::uint32_t size() const noexcept { return work_.size() + kept_.size(); }
  const NodeRec& rec(NodeId id) const noexcept {
    return (id & kKeptBit) ? kept_.nodes[id & ~kKeptBit] : work_.nodes[id];
  }
  std::span<const NodeId> children_of(NodeId id) const noexcept {
    return (id & kKeptBit) ? kept_.children(id & ~kKeptBit) : work_.children(id);
  }

  NodeId add(NodeKind kind, std::uint16_t variant, PackedSpan span, std::span<const NodeId> children) {
    return work_.add(NodeRec{span, 0, kind, variant}, children);
  }

  Mark mark() const noexcept { return {work_.size()}; }
  // Drops the working nodes built after `m`; kept nodes stay.
  void rewind(Mark m) { work_.truncate(m.nodes); }
  // Moves the working nodes built since `from` to the kept region and rewrites
  // `roots` (ids among them or kept ones) to their new ids. All of them move:
  // a rule that succeeded used every node it built, as the combinators rewind
  // the nodes of failed parts with the position. Throws std::logic_error if
  // they refer to a working node built before `from` (a memoised rule using
  // what it did not build).
  void keep(std::span<NodeId> roots, Mark from);
  // Leaves only the nodes that `roots` reach, children before parents, in one
  // region, and rewrites `roots` to their new ids.
  void compact(std::span<NodeId> roots);
  // What compact() keeps, without changing the tree: first sizes(nodes, refs),
  // how many nodes `roots` reach and how many child references they hold;
  // then visit(rec, children, place) for each of those nodes in compact()'s
  // order (children before parents), where place(child) is a child's place in
  // that order. Rewrites `roots` to their places.
  template <class Sizes, class Visit>
  void each_reachable(std::span<NodeId> roots, Sizes&& sizes, Visit&& visit) const;

  std::size_t bytes_used() const noexcept { return work_.bytes() + kept_.bytes(); }

  Node node(NodeId id) const noexcept;

 private:
  template <class Nodes>
  struct RegionOf {
    Nodes nodes;
    std::vector<NodeId> refs;  // every node's children, node after node

    std::uint32_t size() const noexcept { return static_cast<std::uint32_t>(nodes.size()); }
    std::size_t bytes() const noexcept { return nodes.size() * sizeof(NodeRec) + refs.size() * sizeof(NodeId); }
    std::span<const NodeId> children(std::uint32_t i) const noexcept { return detail::children_in(nodes, refs, i); }
  };
  struct Region : RegionOf<std::vector<NodeRec>> {
    std::uint32_t add(NodeRec r, std::span<const NodeId> children) {
      r.first_child = static_cast<std::uint32_t>(refs.size());
      // Most nodes have one child or two: no range insert for them.
      switch (children.size()) {
        case 0: break;
        case 1: refs.push_back(children[0]); break;
        case 2:
          refs.push_back(children[0]);
          refs.push_back(children[1]);
          break;
        default: refs.insert(refs.end(), children.begin(), children.end());
      }
      nodes.push_back(r);
      return size() - 1;
    }
    void truncate(std::uint32_t n) {
      if (n >= nodes.size()) return;
      refs.resize(nodes[n].first_child);
      nodes.resize(n);
    }
  };
  using KeptRegion = RegionOf<detail::NodeSegments>;

  SpanSource spans_;
  Region work_;
  KeptRegion kept_;
};

namespace detail {

// A region's node records as contiguous runs, in order.
using Runs = std::vector<std::span<const NodeRec>>;
inline Runs runs_of(const std::vector<NodeRec>& nodes) { return {std::span<const NodeRec>(nodes)}; }
inline Runs runs_of(const NodeSegments& nodes) {
  Runs out;
  for (const auto& seg : nodes.segments()) out.emplace_back(seg);
  return out;
}

// Calls visit(i, rec, children) for every node of a region, the last first.
template <class Visit>
void each_node_backward(const Runs& runs, std::uint32_t count, const std::vector<NodeId>& refs, Visit&& visit) {
  auto end = static_cast<std::uint32_t>(refs.size());
  std::uint32_t i = count;
  for (std::size_t k = runs.size(); k-- > 0;) {
    for (std::size_t j = runs[k].size(); j-- > 0;) {
      const NodeRec& r = runs[k][j];
      visit(--i, r, std::span<const NodeId>(refs.data() + r.first_child, end - r.first_child));
      end = r.first_child;
    }
  }
}

// The same, the first first.
template <class Visit>
void each_node_forward(const Runs& runs, const std::vector<NodeId>& refs, Visit&& visit) {
  std::uint32_t i = 0;
  for (std::size_t k = 0; k < runs.size(); ++k) {
    for (std::size_t j = 0; j < runs[k].size(); ++j) {
      const NodeRec& r = runs[k][j];
      auto end = static_cast<std::uint32_t>(refs.size());
      if (j + 1 < runs[k].size())
        end = runs[k][j + 1].first_child;
      else if (k + 1 < runs.size() && !runs[k + 1].empty())
        end = runs[k + 1][0].first_child;
      visit(i++, r, std::span<const NodeId>(refs.data() + r.first_child, end - r.first_child));
    }
  }
}

}  // namespace detail

template <class Sizes, class Visit>
void Tree::each_reachable(std::span<NodeId> roots, Sizes&& sizes, Visit&& visit) const {
  // Marks in the remapping table, never real places: a region holds fewer than 2^31 - 2 nodes.
  constexpr NodeId kUnreached = kNoNode;
  constexpr NodeId kReached = kNoNode - 1;
  const std::uint32_t kept = kept_.size();
  const std::uint32_t work = work_.size();
  const detail::Runs kept_runs = detail::runs_of(kept_.nodes);
  const detail::Runs work_runs = detail::runs_of(work_.nodes);
  // One table over both regions: the kept nodes first, then the working ones,
  // which is an order with children before parents.
  std::vector<NodeId> remap(std::size_t{kept} + work, kUnreached);
  const auto slot = [&](NodeId id) -> NodeId& {
    return (id & kKeptBit) ? remap[id & ~kKeptBit] : remap[std::size_t{kept} + id];
  };
  for (const NodeId r : roots) slot(r) = kReached;
  std::size_t nodes = 0, refs = 0;
  const auto mark = [&](std::size_t offset) {
    return [&, offset](std::uint32_t i, const NodeRec&, std::span<const NodeId> kids) {
      if (remap[offset + i] == kUnreached) return;
      ++nodes;
      refs += kids.size();
      for (const NodeId c : kids) slot(c) = kReached;
    };
  };
  detail::each_node_backward(work_runs, work, work_.refs, mark(kept));
  detail::each_node_backward(kept_runs, kept, kept_.refs, mark(0));
  sizes(nodes, refs);

  NodeId next = 0;
  const auto place = [&](NodeId id) -> NodeId { return slot(id); };
  const auto copy = [&](std::size_t offset) {
    return [&, offset](std::uint32_t i, const NodeRec& r, std::span<const NodeId> kids) {
      NodeId& to = remap[offset + i];
      if (to == kUnreached) return;
      visit(r, kids, place);
      to = next++;
    };
  };
  detail::each_node_forward(kept_runs, kept_.refs, copy(0));
  detail::each_node_forward(work_runs, work_.refs, copy(kept));
  for (NodeId& r : roots) r = slot(r);
}

// A non-owning reference to one node; valid while its tree (and the tokens and
// cache the tree borrows from) live.
class Node {
 public:
  Node() = default;
  Node(const Tree* tree, NodeId id) noexcept : tree_(tree), id_(id) {}

  NodeKind kind() const noexcept { return tree_->rec(id_).kind; }
  std::uint16_t variant() const noexcept { return tree_->rec(id_).variant; }
  std::string_view name() const noexcept { return kNodeKindNames[static_cast<std::uint16_t>(kind())]; }
  // The variant's name, empty for a kind without named variants.
  std::string_view variant_name() const noexcept;
  Span span() const noexcept { return tree_->spans().unpack(tree_->rec(id_).span); }
  PackedSpan packed_span() const noexcept { return tree_->rec(id_).span; }
  std::uint32_t child_count() const noexcept { return static_cast<std::uint32_t>(tree_->children_of(id_).size()); }
  Node child(std::uint32_t i) const noexcept { return {tree_, tree_->children_of(id_)[i]}; }
  iter::NodeIter children() const;

  const Tree* tree() const noexcept { return tree_; }
  NodeId id() const noexcept { return id_; }
  friend bool operator==(const Node& a, const Node& b) noexcept {
    return a.tree_ == b.tree_ && a.id_ == b.id_;
  }

 private:
  const Tree* tree_ = nullptr;
  NodeId id_ = kNoNode;
};

inline Node Tree::node(NodeId id) const noexcept { return Node{this, id}; }

constexpr std::string_view node_kind_name(NodeKind k) noexcept {
  return kNodeKindNames[static_cast<std::uint16_t>(k)];
}

// How many named variants a kind has (0 for a kind without alternatives).
constexpr std::uint16_t variant_count(NodeKind k) noexcept { return kVariantCount[static_cast<std::uint16_t>(k)]; }

// The name of variant `v` of kind `k`; empty for a kind without named variants
// or a number past its last variant.
constexpr std::string_view variant_name(NodeKind k, std::uint16_t v) noexcept {
  const auto i = static_cast<std::uint16_t>(k);
  return v < kVariantCount[i] ? kVariantNames[kVariantFirst[i] + v] : std::string_view{};
}

}  // namespace tarv_syntax

namespace tarv_syntax {
inline std::string_view Node::variant_name() const noexcept { return tarv_syntax::variant_name(kind(), variant()); }
}  // namespace tarv_syntax
