// Moving memoised nodes out of the way of rewinds, and the final compaction.
#include <algorithm>
#include <stdexcept>

#include "tarv_syntax/tree.hpp"

namespace tarv_syntax {

namespace {
// Marks in compact()'s remapping table, never real ids: a region holds fewer
// than 2^31 - 2 nodes.
constexpr NodeId kUnreached = kNoNode;
constexpr NodeId kReached = kNoNode - 1;
}  // namespace

void Tree::keep(std::span<NodeId> roots, Mark from) {
  const std::uint32_t base = from.nodes;
  const std::uint32_t n = std::max(work_.size(), base);
  const std::uint32_t kept = kept_.size();
  // Ids move by a fixed offset, as the nodes keep their order.
  bool foreign = false;
  const auto moved = [&](NodeId id) -> NodeId {
    if (id & kKeptBit) return id;
    foreign |= id < base || id >= n;
    return (id - base + kept) | kKeptBit;
  };
  if (base < n) {
    const std::uint32_t refs_from = work_.nodes[base].first_child;
    const std::size_t refs_at = kept_.refs.size();
    kept_.refs.insert(kept_.refs.end(), work_.refs.begin() + refs_from, work_.refs.end());
    for (std::size_t i = refs_at; i < kept_.refs.size(); ++i) kept_.refs[i] = moved(kept_.refs[i]);
    const auto shift = static_cast<std::uint32_t>(refs_at) - refs_from;  // modulo 2^32
    kept_.nodes.insert(kept_.nodes.end(), work_.nodes.begin() + base, work_.nodes.end());
    for (std::uint32_t i = kept; i < kept_.size(); ++i) kept_.nodes[i].first_child += shift;
  }
  for (NodeId& r : roots) r = moved(r);
  if (foreign) throw std::logic_error("a memoised rule's nodes refer to nodes it did not build");
  work_.truncate(base);
}

void Tree::compact(std::span<NodeId> roots) {
  const std::uint32_t kept = kept_.size();
  const std::uint32_t work = work_.size();
  // One table over both regions: the kept nodes first, then the working ones,
  // which is an order with children before parents.
  std::vector<NodeId> remap(std::size_t{kept} + work, kUnreached);
  const auto slot = [&](NodeId id) -> NodeId& {
    return (id & kKeptBit) ? remap[id & ~kKeptBit] : remap[std::size_t{kept} + id];
  };
  for (const NodeId r : roots) slot(r) = kReached;
  std::size_t nodes = 0, refs = 0;
  const auto sweep = [&](const Region& g, std::size_t offset) {
    for (std::uint32_t i = g.size(); i-- > 0;) {
      if (remap[offset + i] == kUnreached) continue;
      const auto kids = g.children(i);
      ++nodes;
      refs += kids.size();
      for (const NodeId c : kids) slot(c) = kReached;
    }
  };
  sweep(work_, kept);
  sweep(kept_, 0);

  Region out;
  out.nodes.resize(nodes);
  out.refs.resize(refs);
  NodeRec* to_node = out.nodes.data();
  NodeId* to_ref = out.refs.data();
  NodeId next = 0;
  const auto copy = [&](const Region& g, std::size_t offset) {
    for (std::uint32_t i = 0; i < g.size(); ++i) {
      NodeId& to = remap[offset + i];
      if (to == kUnreached) continue;
      *to_node = g.nodes[i];
      to_node->first_child = static_cast<std::uint32_t>(to_ref - out.refs.data());
      ++to_node;
      for (const NodeId c : g.children(i)) *to_ref++ = slot(c);
      to = next++;
    }
  };
  copy(kept_, 0);
  copy(work_, kept);
  for (NodeId& r : roots) r = slot(r);
  work_ = std::move(out);
  kept_ = Region{};
}

}  // namespace tarv_syntax
