// Moving memoised nodes out of the way of rewinds, and the final compaction.
#include <algorithm>
#include <stdexcept>

#include "tarv_syntax/tree.hpp"

namespace tarv_syntax {

namespace {
// Working regions up to this many nodes keep their capacity.
constexpr std::size_t kShrinkAbove = std::size_t{1} << 16;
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
    for (std::uint32_t i = base; i < n; ++i) work_.nodes[i].first_child += shift;
    kept_.nodes.append(work_.nodes.data() + base, work_.nodes.data() + n);
    work_.nodes.resize(base);
    work_.refs.resize(refs_from);
  }
  for (NodeId& r : roots) r = moved(r);
  if (foreign) throw std::logic_error("a memoised rule's nodes refer to nodes it did not build");
  // After a large move (a long list or operator chain), give back what the
  // working region no longer needs rather than hold it beside its copy.
  if (work_.nodes.capacity() > kShrinkAbove && work_.nodes.capacity() > 4 * work_.nodes.size()) {
    work_.nodes.shrink_to_fit();
    work_.refs.shrink_to_fit();
  }
}

void Tree::compact(std::span<NodeId> roots) {
  Region out;
  each_reachable(
      roots,
      [&](std::size_t nodes, std::size_t refs) {
        out.nodes.reserve(nodes);
        out.refs.reserve(refs);
      },
      [&](const NodeRec& r, std::span<const NodeId> kids, const auto& place) {
        NodeRec c = r;
        c.first_child = static_cast<std::uint32_t>(out.refs.size());
        for (const NodeId k : kids) out.refs.push_back(place(k));
        out.nodes.push_back(c);
      });
  work_ = std::move(out);
  kept_ = KeptRegion{};
}

}  // namespace tarv_syntax
