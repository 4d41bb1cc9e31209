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

namespace {

using Runs = std::vector<std::span<const NodeRec>>;

// A region's node records as contiguous runs, in order.
Runs runs_of(const std::vector<NodeRec>& nodes) { return {std::span<const NodeRec>(nodes)}; }
Runs runs_of(const detail::NodeSegments& nodes) {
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

}  // namespace

void Tree::compact(std::span<NodeId> roots) {
  const std::uint32_t kept = kept_.size();
  const std::uint32_t work = work_.size();
  const Runs kept_runs = runs_of(kept_.nodes);
  const Runs work_runs = runs_of(work_.nodes);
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
  each_node_backward(work_runs, work, work_.refs, mark(kept));
  each_node_backward(kept_runs, kept, kept_.refs, mark(0));

  Region out;
  out.nodes.resize(nodes);
  out.refs.resize(refs);
  NodeRec* to_node = out.nodes.data();
  NodeId* to_ref = out.refs.data();
  NodeId next = 0;
  const auto copy = [&](std::size_t offset) {
    return [&, offset](std::uint32_t i, const NodeRec& r, std::span<const NodeId> kids) {
      NodeId& to = remap[offset + i];
      if (to == kUnreached) return;
      *to_node = r;
      to_node->first_child = static_cast<std::uint32_t>(to_ref - out.refs.data());
      ++to_node;
      for (const NodeId c : kids) *to_ref++ = slot(c);
      to = next++;
    };
  };
  each_node_forward(kept_runs, kept_.refs, copy(0));
  each_node_forward(work_runs, work_.refs, copy(kept));
  for (NodeId& r : roots) r = slot(r);
  work_ = std::move(out);
  kept_ = KeptRegion{};
  compacted_ = true;
}

}  // namespace tarv_syntax
