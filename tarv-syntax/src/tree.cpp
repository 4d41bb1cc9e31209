// The arena's growth and its compaction.
#include "tarv_syntax/tree.hpp"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace tarv_syntax {

// Enlarges the arena's lists when an add or wrap runs out of room, and rebuilds them without the
// nodes that no root reaches. Compaction marks reachable nodes in two bitmaps, numbers the marked
// ones in their old order, then copies them into new lists with every id translated. Ids held
// outside `roots` are stale afterwards. Rewinds that stop at the floor are tallied here too, which
// lets a caller judge whether compacting pays.
Tree::Reached Tree::reach(std::span<const NodeId> roots) const {
  Reached r;
  r.nodes.assign((std::size_t{count_} + 63) / 64, 0);
  r.wraps.assign((wraps_.size() + 63) / 64, 0);
  std::vector<NodeId> stack(roots.begin(), roots.end());
  while (!stack.empty()) {
    const NodeId id = stack.back();
    stack.pop_back();
    std::vector<std::uint64_t>& bits = is_wrap(id) ? r.wraps : r.nodes;
    const NodeId i = id & ~kWrapBit;
    std::uint64_t& word = bits[i >> 6];
    const std::uint64_t bit = std::uint64_t{1} << (i & 63);
    // A node can be reached through several parents; its children are pushed on the first visit
    // alone.
    if (word & bit) continue;
    word |= bit;
    for (const NodeId c : children_of(id)) stack.push_back(c);
  }
  return r;
}

void Tree::grow_wraps() {
  // The highest wrapper id is thus 0xFFFFFFFE, which keeps kNoNode from ever naming a wrapper.
  if (wraps_.size() >= kWrapBit - 1) throw std::length_error("syntax tree too large");
  wraps_.reserve(std::min<std::size_t>(std::max<std::size_t>(wraps_.size() * 2, 1024), kWrapBit - 1));
}

void Tree::compact(std::span<NodeId> roots) {
  const Reached r = reach(roots);
  // New places: each list keeps its order, so children stay before parents.
  std::vector<NodeId> node_place(count_, kNoNode), wrap_place(wraps_.size(), kNoNode);
  // If records 1 and 4 of five are reached, they become 0 and 1.
  NodeId n = 0, w = 0;
  for (std::uint32_t i = 0; i < count_; ++i)
    if (Reached::test(r.nodes, i)) node_place[i] = n++;
  for (std::uint32_t i = 0; i < wraps_.size(); ++i)
    if (Reached::test(r.wraps, i)) wrap_place[i] = kWrapBit | w++;
  const auto place = [&](NodeId id) { return is_wrap(id) ? wrap_place[id & ~kWrapBit] : node_place[id]; };
  NodeRecs nodes;
  NodeIds refs;
  nodes.reserve(n);
  for (std::uint32_t i = 0; i < count_; ++i) {
    if (node_place[i] == kNoNode) continue;
    NodeRec c = nodes_[i];
    c.first_child = static_cast<std::uint32_t>(refs.size());
    // children_of() reads the old lists and count_, so these must stay untouched until the copying
    // is done.
    for (const NodeId k : children_of(i)) refs.push_back(place(k));
    nodes.push_back(c);
  }
  WrapRecs wraps;
  wraps.reserve(w);
  for (std::uint32_t i = 0; i < wraps_.size(); ++i)
    if (wrap_place[i] != kNoNode) wraps.push_back(WrapRec{place(wraps_[i].inner), wraps_[i].kind, wraps_[i].variant});
  for (NodeId& root : roots) root = place(root);
  count_ = node_room_ = static_cast<std::uint32_t>(nodes.size());
  ref_count_ = ref_room_ = static_cast<std::uint32_t>(refs.size());
  nodes_ = std::move(nodes);
  refs_ = std::move(refs);
  wraps_ = std::move(wraps);
  floor_ = wrap_floor_ = 0;
  // The remembered id belongs to the old numbering and could now match a different node, giving it
  // the wrong span.
  last_ = kNoLast;
  forget_abandoned();
}

void Tree::grow(std::size_t children) {
  if (count_ == node_room_) {
    if (count_ >= kWrapBit - 1) throw std::length_error("syntax tree too large");
    resize_room(nodes_, node_room_, count_, std::max<std::size_t>(std::size_t{node_room_} * 2, 256));
  }
  const std::size_t need = std::size_t{ref_count_} + children;
  if (need > ref_room_) {
    if (need > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("syntax tree too large");
    // Doubling may not suffice: with 250 of 256 references used, 400 more children need 650, not
    // 512.
    resize_room(refs_, ref_room_, ref_count_, std::max<std::size_t>({std::size_t{ref_room_} * 2, need, 256}));
  }
}

// Overlapping or touching stretches merge so that no node counts twice: with [10, 50) kept and the
// floor at 80, a rewind to 30 leaves [10, 80), and kept_ goes from 40 to 70.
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
