// The syntax tree: one uniform node record in an arena owned by the parse call,
// and Node, the reference through which consumers see a node's name, span and children.
#pragma once
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "tarv_syntax/metadata/metadata.hpp"
#include "tarv_syntax/pages.hpp"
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

// 8 bytes: a node over exactly one node, with that node's span (the commonest of all: a choice
// or a production that only names another), kept apart from the full records. Its id has
// kWrapBit set; its one child is `inner`.
struct WrapRec {
  NodeId inner;
  NodeKind kind;
  std::uint16_t variant;
};
static_assert(sizeof(WrapRec) == 8);
inline constexpr NodeId kWrapBit = NodeId{1} << 31;
constexpr bool is_wrap(NodeId id) noexcept { return (id & kWrapBit) != 0 && id != kNoNode; }

// Allocates like LargeAllocator but leaves elements that a resize adds
// untouched: the arena sizes its lists ahead of what it writes, and writing
// room before it is used costs time and commits memory that may never be used.
// Only for types that live wherever their storage is (trivially copyable and
// destructible aggregates and scalars, implicitly created by the allocation).
template <class T>
struct UninitAllocator : LargeAllocator<T> {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
  template <class U>
  struct rebind {
    using other = UninitAllocator<U>;
  };
  UninitAllocator() = default;
  template <class U>
  UninitAllocator(const UninitAllocator<U>&) noexcept {}
  template <class U>
  void construct(U*) noexcept {}
  template <class U, class... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }
};
// The arena's lists, as a snapshot takes them over.
using NodeRecs = std::vector<NodeRec, UninitAllocator<NodeRec>>;
using NodeIds = std::vector<NodeId, UninitAllocator<NodeId>>;
using WrapRecs = std::vector<WrapRec, LargeAllocator<WrapRec>>;

class Node;
namespace iter {
class NodeIter;
}

// The arena of one parse. Rewinding truncates it, so an abandoned attempt
// leaves nothing behind; but a memo entry hands its nodes out again after later
// rewinds, so protect() sets a floor that rewinds stop at. Nodes never move
// while the parse runs. compact() leaves only what the roots reach (dropping
// remembered outcomes nobody used and what was built below the floor and then
// abandoned).
//
// A node's children were always built before it: each list (full records, wrappers) holds them
// before their parents.
class Tree {
 public:
  struct Mark {
    std::uint32_t nodes = 0;
    std::uint32_t wraps = 0;
  };

  Tree() = default;
  explicit Tree(SpanSource spans) : spans_(spans) {}
  Tree(const Tree&) = default;
  Tree& operator=(const Tree&) = default;
  // A tree moved from is left empty: its counts go with its lists.
  Tree(Tree&& o) noexcept { *this = std::move(o); }
  Tree& operator=(Tree&& o) noexcept {
    if (this == &o) return *this;
    spans_ = o.spans_;
    nodes_ = std::move(o.nodes_);
    refs_ = std::move(o.refs_);
    wraps_ = std::move(o.wraps_);
    wrap_floor_ = std::exchange(o.wrap_floor_, 0);
    kept_stretches_ = std::move(o.kept_stretches_);
    count_ = std::exchange(o.count_, 0);
    ref_count_ = std::exchange(o.ref_count_, 0);
    node_room_ = std::exchange(o.node_room_, 0);
    ref_room_ = std::exchange(o.ref_room_, 0);
    floor_ = std::exchange(o.floor_, 0);
    kept_ = std::exchange(o.kept_, 0);
    last_ = std::exchange(o.last_, kNoLast);
    last_span_ = o.last_span_;
    o.nodes_.clear();
    o.refs_.clear();
    o.wraps_.clear();
    o.kept_stretches_.clear();
    return *this;
  }

  const SpanSource& spans() const noexcept { return spans_; }
  // Full records: kept beside them, as a vector's size divides by the record's size, and every
  // checkpoint reads it.
  std::uint32_t size() const noexcept { return count_; }
  // Wrappers.
  std::uint32_t wrap_count() const noexcept { return static_cast<std::uint32_t>(wraps_.size()); }
  // How many child references the full records hold in all.
  std::uint32_t ref_count() const noexcept { return ref_count_; }
  // A node's record; a wrapper's has the span of the node it wraps (its first_child means
  // nothing).
  NodeRec rec(NodeId id) const noexcept {
    if (!is_wrap(id)) [[likely]]
      return nodes_[id];
    const WrapRec& w = wraps_[id & ~kWrapBit];
    return NodeRec{span_of(w.inner), 0, w.kind, w.variant};
  }
  NodeKind kind_of(NodeId id) const noexcept { return is_wrap(id) ? wraps_[id & ~kWrapBit].kind : nodes_[id].kind; }
  std::uint16_t variant_of(NodeId id) const noexcept {
    return is_wrap(id) ? wraps_[id & ~kWrapBit].variant : nodes_[id].variant;
  }
  PackedSpan span_of(NodeId id) const noexcept {
    while (is_wrap(id)) id = wraps_[id & ~kWrapBit].inner;
    return nodes_[id].span;
  }
  // The same, without walking a chain of wrappers when `id` is the node added last (mostly it
  // is: a node is wrapped as soon as it is built).
  PackedSpan recent_span_of(NodeId id) const noexcept { return id == last_ ? last_span_ : span_of(id); }
  std::span<const NodeId> children_of(NodeId id) const noexcept {
    if (is_wrap(id)) return {&wraps_[id & ~kWrapBit].inner, 1};
    const std::uint32_t begin = nodes_[id].first_child;
    const std::uint32_t end = id + 1 < count_ ? nodes_[id + 1].first_child : ref_count_;
    return {refs_.data() + begin, end - begin};
  }
  // Whether node `id` was built at or after `m`.
  static bool built_since(NodeId id, Mark m) noexcept {
    return is_wrap(id) ? (id & ~kWrapBit) >= m.wraps : id >= m.nodes;
  }

  // The lists are sized ahead of their contents (count_ and ref_count_ say how
  // far they hold nodes), so that adding a node is two plain stores unless the
  // room runs out.
  NodeId add(NodeKind kind, std::uint16_t variant, PackedSpan span, std::span<const NodeId> children) {
    const std::size_t n = children.size();
    if (count_ == node_room_ || ref_room_ - ref_count_ < n) [[unlikely]]
      grow(n);
    nodes_[count_] = NodeRec{span, ref_count_, kind, variant};
    NodeId* out = refs_.data() + ref_count_;
    // Most nodes have one child or two.
    switch (n) {
      case 0: break;
      case 1: out[0] = children[0]; break;
      case 2:
        out[0] = children[0];
        out[1] = children[1];
        break;
      default:  // a few, mostly: a loop beats a call to memmove
        for (std::size_t i = 0; i < n; ++i) out[i] = children[i];
    }
    ref_count_ += static_cast<std::uint32_t>(n);
    last_ = count_;
    last_span_ = span;
    return count_++;
  }

  // A node over `inner` with inner's span: 8 bytes instead of a full record and a child reference.
  NodeId wrap(NodeKind kind, std::uint16_t variant, NodeId inner) {
    if (wraps_.size() == wraps_.capacity()) [[unlikely]]
      grow_wraps();
    wraps_.push_back(WrapRec{inner, kind, variant});
    last_ = kNoLast;
    return kWrapBit | static_cast<NodeId>(wraps_.size() - 1);
  }
  // The same where the caller knows inner's span.
  NodeId wrap(NodeKind kind, std::uint16_t variant, NodeId inner, PackedSpan span) {
    const NodeId id = wrap(kind, variant, inner);
    last_ = id;
    last_span_ = span;
    return id;
  }

  // Wrappers one over another over `inner`, innermost first, each with inner's span `span`:
  // what wrap() makes of them one at a time, with the room checked once.
  template <std::size_t N>
  NodeId wrap_chain(const std::array<WrapRec, N>& levels, NodeId inner, PackedSpan span) {
    if (wraps_.capacity() - wraps_.size() < N) [[unlikely]] {
      for (const WrapRec& w : levels) inner = wrap(w.kind, w.variant, inner);
    } else {
      for (const WrapRec& w : levels) {
        wraps_.push_back(WrapRec{inner, w.kind, w.variant});
        inner = kWrapBit | static_cast<NodeId>(wraps_.size() - 1);
      }
    }
    last_ = inner;
    last_span_ = span;
    return inner;
  }

  // Room for `nodes` nodes with about one child each, so that a parse that
  // knows its input's size grows the arena without copying it. Room that is
  // never written is never touched.
  void reserve(std::size_t nodes, std::size_t wraps) {
    if (nodes > node_room_) resize_room(nodes_, node_room_, count_, nodes);
    if (nodes > ref_room_) resize_room(refs_, ref_room_, ref_count_, nodes);
    wraps_.reserve(std::min<std::size_t>(wraps, kWrapBit - 1));  // wrap() checks the bound only when full
  }

  // Huge pages only for the room `nodes` full records and as many wrappers fill (expect_to_fill).
  void expect_to_fill(std::size_t nodes) const noexcept {
    tarv_syntax::expect_to_fill(nodes_, nodes);
    tarv_syntax::expect_to_fill(refs_, nodes);
    tarv_syntax::expect_to_fill(wraps_, nodes);
  }

  Mark mark() const noexcept { return {size(), wrap_count()}; }
  // Drops the nodes built after `m`, but none below the floor.
  void rewind(Mark m) {
    if (m.wraps < wraps_.size()) wraps_.erase(wraps_.begin() + std::max(m.wraps, wrap_floor_), wraps_.end());
    if (m.nodes < floor_) [[unlikely]]
      keep_abandoned(m.nodes);
    const std::uint32_t n = std::max(m.nodes, floor_);
    if (n >= count_) return;
    ref_count_ = nodes_[n].first_child;
    count_ = n;
  }
  // Raises the floor to every node built so far: no rewind drops them.
  void protect() noexcept {
    floor_ = size();
    wrap_floor_ = wrap_count();
  }
  // How many full records a rewind left in place only because of the floor: at
  // least as many as no root reaches, as every abandoned node is one of them,
  // so a small figure spares the walk that counts them.
  std::uint32_t kept_abandoned() const noexcept { return kept_; }
  // Leaves only the nodes that `roots` reach, each list in its order (children
  // before parents), and rewrites `roots` to their new ids.
  void compact(std::span<NodeId> roots);

  // How many full records `roots` reach.
  std::uint32_t reachable(std::span<const NodeId> roots) const {
    Reached r = reach(roots);
    std::uint32_t n = 0;
    for (const std::uint64_t w : r.nodes) n += static_cast<std::uint32_t>(std::popcount(w));
    return n;
  }
  // Hands the lists over to a caller that keeps the tree's shape as it is (ids stay valid),
  // leaving this tree empty. Their sizes are those of the contents; the room past them stays
  // theirs.
  void release(NodeRecs& nodes, NodeIds& refs, WrapRecs& wraps) noexcept {
    nodes_.resize(count_);
    refs_.resize(ref_count_);
    nodes = std::move(nodes_);
    refs = std::move(refs_);
    wraps = std::move(wraps_);
    nodes_.clear();
    refs_.clear();
    wraps_.clear();
    count_ = ref_count_ = node_room_ = ref_room_ = floor_ = wrap_floor_ = 0;
    last_ = kNoLast;
    forget_abandoned();
  }

  std::size_t bytes_used() const noexcept {
    return count_ * sizeof(NodeRec) + std::size_t{ref_count_} * sizeof(NodeId) + wraps_.size() * sizeof(WrapRec);
  }

  Node node(NodeId id) const noexcept;

 private:
  SpanSource spans_;
  NodeRecs nodes_;                // sized ahead: the first count_ are nodes
  NodeIds refs_;                  // every node's children, node after node: the first ref_count_
  WrapRecs wraps_;
  std::uint32_t count_ = 0;
  std::uint32_t ref_count_ = 0;
  // The lists' sizes, kept apart: a record's list would divide by its size to tell.
  std::uint32_t node_room_ = 0;
  std::uint32_t ref_room_ = 0;
  std::uint32_t floor_ = 0;  // see protect()
  std::uint32_t wrap_floor_ = 0;
  // The node added last and its span (recent_span_of). An id a rewind dropped is only used
  // again by a node added later, which sets them anew.
  static constexpr NodeId kNoLast = ~NodeId{0};
  NodeId last_ = kNoLast;
  PackedSpan last_span_;

  // The nodes `roots` reach, one bit each, full records and wrappers apart; found with a stack
  // of its own, so any depth is fine.
  struct Reached {
    std::vector<std::uint64_t> nodes, wraps;
    static bool test(const std::vector<std::uint64_t>& v, std::uint32_t i) noexcept { return (v[i >> 6] >> (i & 63)) & 1; }
  };
  Reached reach(std::span<const NodeId> roots) const;
  // Out of line: adding a node stays small.
  void grow(std::size_t children);
  void grow_wraps();
  // Resizes a list to `room` (at most 2^32 - 1 entries, as ids are 32 bits),
  // copying only its first `used` entries.
  template <class V>
  static void resize_room(V& v, std::uint32_t& size, std::uint32_t used, std::size_t room) {
    room = std::min<std::size_t>(room, std::numeric_limits<std::uint32_t>::max());
    v.resize(used);
    v.reserve(room);
    v.resize(room);
    size = static_cast<std::uint32_t>(room);
  }

  // The stretches [from, floor) that rewinds kept, merged, and their size: the
  // floor only rises, so a new stretch reaches past every earlier one.
  struct Stretch {
    std::uint32_t begin, end;
  };
  std::vector<Stretch> kept_stretches_;
  std::uint32_t kept_ = 0;
  void keep_abandoned(std::uint32_t from);  // out of line: rewinds stay small
  void forget_abandoned() noexcept {
    kept_stretches_.clear();
    kept_ = 0;
  }
};

// A non-owning reference to one node; valid while its tree (and the tokens and
// cache the tree borrows from) live.
class Node {
 public:
  Node() = default;
  Node(const Tree* tree, NodeId id) noexcept : tree_(tree), id_(id) {}

  NodeKind kind() const noexcept { return tree_->kind_of(id_); }
  std::uint16_t variant() const noexcept { return tree_->variant_of(id_); }
  std::string_view name() const noexcept { return kNodeKindNames[static_cast<std::uint16_t>(kind())]; }
  // The variant's name, empty for a kind without named variants.
  std::string_view variant_name() const noexcept;
  Span span() const noexcept { return tree_->spans().unpack(tree_->span_of(id_)); }
  PackedSpan packed_span() const noexcept { return tree_->span_of(id_); }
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
