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
    compacted_ = false;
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
  // Since the last compact(), with nothing added: one region of reachable
  // nodes, children before parents, whose ids are their indices here. A node's
  // children are its run of `compacted_refs()` from its `first_child` to the
  // next node's (to the end for the last node).
  bool compacted() const noexcept { return compacted_; }
  std::span<const NodeRec> compacted_nodes() const noexcept { return work_.nodes; }
  std::span<const NodeId> compacted_refs() const noexcept { return work_.refs; }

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
  bool compacted_ = false;
};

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
