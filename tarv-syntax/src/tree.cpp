// The final compaction of the arena.
#include "tarv_syntax/tree.hpp"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace tarv_syntax {

void Tree::compact(std::span<NodeId> roots) {
  NodeRecs nodes;
  NodeIds refs;
  each_reachable(
      roots,
      [&](std::size_t n, std::size_t r) {
        nodes.reserve(n);
        refs.reserve(r);
      },
      [&](const NodeRec& r, std::span<const NodeId> kids, const auto& place) {
        NodeRec c = r;
        c.first_child = static_cast<std::uint32_t>(refs.size());
        for (const NodeId k : kids) refs.push_back(place(k));
        nodes.push_back(c);
      });
  count_ = node_room_ = static_cast<std::uint32_t>(nodes.size());
  ref_count_ = ref_room_ = static_cast<std::uint32_t>(refs.size());
  nodes_ = std::move(nodes);
  refs_ = std::move(refs);
  floor_ = 0;
  forget_abandoned();
}

void Tree::grow(std::size_t children) {
  if (count_ == node_room_) {
    if (count_ == std::numeric_limits<std::uint32_t>::max()) throw std::length_error("syntax tree too large");
    resize_room(nodes_, node_room_, count_, std::max<std::size_t>(std::size_t{node_room_} * 2, 256));
  }
  const std::size_t need = std::size_t{ref_count_} + children;
  if (need > ref_room_) {
    if (need > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("syntax tree too large");
    resize_room(refs_, ref_room_, ref_count_, std::max<std::size_t>({std::size_t{ref_room_} * 2, need, 256}));
  }
}

NodeId Tree::append(const Tree& other) {
  const std::uint64_t nodes = std::uint64_t{count_} + other.count_;
  const std::uint64_t refs = std::uint64_t{ref_count_} + other.ref_count_;
  if (nodes >= std::numeric_limits<std::uint32_t>::max() || refs >= std::numeric_limits<std::uint32_t>::max())
    throw std::length_error("syntax tree too large");
  const NodeId offset = count_;
  const std::uint32_t ref_offset = ref_count_;
  if (nodes > node_room_) resize_room(nodes_, node_room_, count_, std::max<std::uint64_t>(nodes, node_room_ * 2ull));
  if (refs > ref_room_) resize_room(refs_, ref_room_, ref_count_, std::max<std::uint64_t>(refs, ref_room_ * 2ull));
  NodeRec* out = nodes_.data() + count_;
  for (std::uint32_t i = 0; i < other.count_; ++i) {
    NodeRec r = other.nodes_[i];
    r.first_child += ref_offset;
    out[i] = r;
  }
  NodeId* kids = refs_.data() + ref_count_;
  for (std::uint32_t i = 0; i < other.ref_count_; ++i) kids[i] = other.refs_[i] + offset;
  // What the other tree kept below its floor stays counted, so that the
  // decision to compact sees it.
  for (const Stretch& st : other.kept_stretches_) kept_stretches_.push_back({st.begin + offset, st.end + offset});
  kept_ += other.kept_;
  count_ = static_cast<std::uint32_t>(nodes);
  ref_count_ = static_cast<std::uint32_t>(refs);
  // The appended nodes come from a finished parse: no rewind may drop them.
  floor_ = count_;
  return offset;
}

void Tree::keep_abandoned(std::uint32_t from) {
  std::uint32_t begin = from;
  while (!kept_stretches_.empty() && kept_stretches_.back().end >= begin) {
    const Stretch last = kept_stretches_.back();
    kept_stretches_.pop_back();
    kept_ -= last.end - last.begin;
    begin = std::min(begin, last.begin);
  }
  kept_stretches_.push_back({begin, floor_});
  kept_ += floor_ - begin;
}

}  // namespace tarv_syntax
