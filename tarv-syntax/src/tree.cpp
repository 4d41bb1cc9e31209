// The arena's growth and its compaction.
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
