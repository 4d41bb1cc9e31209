// The syntax tree: one uniform node record in an arena owned by the parse call,
// and Node, the reference through which consumers see a node's name, span and children.
#pragma once
#include <cstdint>
#include <limits>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include "tarv_syntax/metadata/metadata.hpp"
#include "tarv_syntax/node_kind.inc"

namespace tarv_syntax {

using metadata::PackedSpan;
using metadata::Span;
using metadata::SpanSource;

using NodeId = std::uint32_t;
inline constexpr NodeId kNoNode = std::numeric_limits<NodeId>::max();

// 24 bytes: the merged span (computed once, when the node is built), a run of
// child ids in the arena's child list, the kind and which alternative of the
// production built it. Ids instead of pointers make rollback a truncation.
struct NodeRec {
  PackedSpan span;
  std::uint32_t first_child;  // index into the child list
  std::uint32_t child_count;
  NodeKind kind;
  std::uint16_t variant;
};
static_assert(sizeof(NodeRec) == 24);
static_assert(std::is_trivially_copyable_v<NodeRec>);

class Node;
namespace iter {
class NodeIter;
}

class Tree {
 public:
  struct Mark {
    std::uint32_t nodes = 0;
    std::uint32_t refs = 0;
  };

  Tree() = default;
  explicit Tree(SpanSource spans) : spans_(spans) {}

  const SpanSource& spans() const noexcept { return spans_; }
  std::uint32_t size() const noexcept { return static_cast<std::uint32_t>(nodes_.size()); }
  const NodeRec& rec(NodeId id) const noexcept { return nodes_[id]; }
  std::span<const NodeId> children_of(NodeId id) const noexcept {
    const NodeRec& r = nodes_[id];
    return {child_refs_.data() + r.first_child, r.child_count};
  }

  NodeId add(NodeKind kind, std::uint16_t variant, PackedSpan span,
             std::span<const NodeId> children) {
    const auto first = static_cast<std::uint32_t>(child_refs_.size());
    child_refs_.insert(child_refs_.end(), children.begin(), children.end());
    nodes_.push_back(NodeRec{span, first, static_cast<std::uint32_t>(children.size()), kind, variant});
    return static_cast<NodeId>(nodes_.size() - 1);
  }

  Mark mark() const noexcept {
    return {static_cast<std::uint32_t>(nodes_.size()), static_cast<std::uint32_t>(child_refs_.size())};
  }
  // Drops what was built after `m`, except what a memo entry still refers to:
  // everything below the protection floor stays.
  void rewind(Mark m) {
    const std::uint32_t n = m.nodes > floor_.nodes ? m.nodes : floor_.nodes;
    const std::uint32_t r = m.refs > floor_.refs ? m.refs : floor_.refs;
    if (n < nodes_.size()) nodes_.resize(n);
    if (r < child_refs_.size()) child_refs_.resize(r);
  }
  // Keeps everything built so far across later rewinds.
  void protect() noexcept { floor_ = mark(); }

  std::size_t bytes_used() const noexcept {
    return nodes_.size() * sizeof(NodeRec) + child_refs_.size() * sizeof(NodeId);
  }

  Node node(NodeId id) const noexcept;

 private:
  SpanSource spans_;
  std::vector<NodeRec> nodes_;
  std::vector<NodeId> child_refs_;
  Mark floor_;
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
  std::uint32_t child_count() const noexcept { return tree_->rec(id_).child_count; }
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
