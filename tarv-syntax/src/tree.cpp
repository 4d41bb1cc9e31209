// The arena's growth, its compaction, and trees built apart put together in one.
#include "tarv_syntax/tree.hpp"

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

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

NodeId Tree::append(Tree&& other) {
  const Placement at = end();
  make_room(std::uint64_t{at.nodes} + other.count_, std::uint64_t{at.refs} + other.ref_count_);
  const Placement stop{at.nodes + other.count_, at.refs + other.ref_count_};
  const Kept kept = place(other, at);
  adopt(stop, std::span<const Kept>(&kept, 1));
  return at.nodes;
}

void Tree::make_room(std::uint64_t nodes, std::uint64_t refs) {
  if (nodes >= std::numeric_limits<std::uint32_t>::max() || refs >= std::numeric_limits<std::uint32_t>::max())
    throw std::length_error("syntax tree too large");
  if (nodes > node_room_) resize_room(nodes_, node_room_, count_, static_cast<std::size_t>(nodes));
  if (refs > ref_room_) resize_room(refs_, ref_room_, ref_count_, static_cast<std::size_t>(refs));
}

namespace {

// Gives the whole pages of [begin, end) back to the system: what they hold is no longer needed.
// They stay the allocation's own, so freeing it later is unaffected (a page read again reads
// zeros).
void give_back(const void* begin, const void* end) noexcept {
#if defined(__linux__)
  static const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const std::uintptr_t b = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) / page * page;
  const std::uintptr_t e = reinterpret_cast<std::uintptr_t>(end) / page * page;
  if (e > b) ::madvise(reinterpret_cast<void*>(b), e - b, MADV_DONTNEED);
#else
  (void)begin;
  (void)end;
#endif
}

// Copies [from, from + n) to `to` through `f`, giving the source's pages back a block at a time.
template <class T, class F>
void move_out(const T* from, std::size_t n, T* to, F&& f) {
  constexpr std::size_t kBlock = (std::size_t{1} << 20) / sizeof(T);
  for (std::size_t i = 0; i < n; i += kBlock) {
    const std::size_t stop = std::min(n, i + kBlock);
    for (std::size_t k = i; k < stop; ++k) to[k] = f(from[k]);
    give_back(from + i, from + stop);
  }
}

}  // namespace

Tree::Kept Tree::place(Tree& other, Placement at) {
  move_out(other.nodes_.data(), other.count_, nodes_.data() + at.nodes, [shift = at.refs](NodeRec r) {
    r.first_child += shift;
    return r;
  });
  move_out(other.refs_.data(), other.ref_count_, refs_.data() + at.refs,
           [shift = at.nodes](NodeId id) { return id + shift; });
  Kept kept;
  kept.count = other.kept_;
  for (const Stretch& st : other.kept_stretches_) kept.stretches.emplace_back(st.begin + at.nodes, st.end + at.nodes);
  other = Tree(other.spans_);
  return kept;
}

void Tree::adopt(Placement end, std::span<const Kept> kept) {
  count_ = end.nodes;
  ref_count_ = end.refs;
  // What the placed trees kept below their floors stays counted, so that the
  // decision to compact sees it.
  for (const Kept& k : kept) {
    for (const auto& [begin, stop] : k.stretches) kept_stretches_.push_back({begin, stop});
    kept_ += k.count;
  }
  // The placed nodes come from finished parses: no rewind may drop them.
  floor_ = count_;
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
