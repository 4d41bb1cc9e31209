// Node values: building a snapshot from a parsed tree, copy on write, and comparing, walking
// and freeing trees without recursion.
#include "node_value.hpp"

#include <functional>
#include <cstdint>
#include <span>
#include <unordered_map>
#include <utility>

#include "tarv_syntax/pages.hpp"

namespace tarv_python {

// ---------------------------------------------------------------- snapshots

namespace {

// Where a token's span came from, apart from its byte range: its file name and links, as the
// parse's token list and cache hold them (the same place is the same pointers).
struct PlaceKey {
  const char* file;
  std::size_t file_size;
  const tarv_syntax::Span* expanded_from;
  const tarv_syntax::Span* included_from;
  friend bool operator==(const PlaceKey&, const PlaceKey&) = default;
};

struct PlaceKeyHash {
  std::size_t operator()(const PlaceKey& k) const noexcept {
    std::size_t h = std::hash<const void*>()(k.file) ^ (k.file_size * 0x9e3779b97f4a7c15ULL);
    h = h * 31 + std::hash<const void*>()(k.expanded_from);
    return h * 31 + std::hash<const void*>()(k.included_from);
  }
};

std::size_t chain_nodes(const SpanValue& s) {
  std::size_t n = 0;
  std::vector<const SpanValue*> work{&s};
  while (!work.empty()) {
    const SpanValue* x = work.back();
    work.pop_back();
    if (x->expanded_from) work.push_back(x->expanded_from.get());
    if (x->included_from) work.push_back(x->included_from.get());
    n += x != &s;
  }
  return n;
}


}  // namespace

// The records and lists as far as they are used: spare capacity is given back (above).
std::size_t TreeSnapshot::bytes() const noexcept {
  std::size_t n = sizeof(*this) + nodes.size() * sizeof(tarv_syntax::NodeRec) +
                  children.size() * sizeof(std::uint32_t) + wraps.size() * sizeof(tarv_syntax::WrapRec) +
                  place_runs.capacity() * sizeof(PlaceRun) +
                  places.capacity() * sizeof(SpanValue);
  for (const SpanValue& p : places) n += chain_nodes(p) * sizeof(SpanValue);
  return n;
}

SnapshotRef build_snapshot(tarv_syntax::Tree& tree, tarv_syntax::NodeId root, FileNames& names) {
  auto* snap = new TreeSnapshot;
  SnapshotRef ref(snap);
  const tarv_syntax::SpanSource& spans = tree.spans();

  // The arena, as it is: node ids stay. Attempts the parse gave up stay in it too, unreached;
  // where they are many (much backtracking), only what the root reaches is kept. They are
  // counted only where the tree's bound on them allows that many.
  std::vector<tarv_syntax::NodeId> roots{root};
  const std::uint64_t size = tree.size();
  if (std::uint64_t{tree.kept_abandoned()} * 4 > size &&
      std::uint64_t{tree.reachable(roots)} * 4 < size * 3)
    tree.compact(roots);
  tree.release(snap->nodes, snap->children, snap->wraps);
  // The room past the lists' ends goes back at once.
  tarv_syntax::give_back_room(snap->nodes);
  tarv_syntax::give_back_room(snap->children);
  tarv_syntax::give_back_room(snap->wraps);

  // Each token's place; neighbouring tokens mostly share one.
  snap->places.emplace_back();  // 0: the empty span
  std::unordered_map<PlaceKey, std::uint32_t, PlaceKeyHash> places;
  std::uint32_t last_place = 0;
  // Tokens of one origin (a file, or one macro expansion) share its file name and links: the
  // span is looked at only where the origin changes.
  std::uint32_t last_origin = ~std::uint32_t{0};
  for (std::uint32_t t = 0; t < spans.size(); ++t) {
    const std::uint32_t origin = spans.place(t).origin;
    if (origin == last_origin) continue;  // the same place as the token before
    last_origin = origin;
    const tarv_syntax::Span& s = spans.at(t);
    if (s.file.empty() && !s.expanded_from && !s.included_from) {
      last_place = 0;
    } else {
      const PlaceKey key{s.file.data(), s.file.size(), s.expanded_from, s.included_from};
      auto [it, added] = places.try_emplace(key, static_cast<std::uint32_t>(snap->places.size()));
      if (added) {
        SpanValue v = span_value(s, names);
        v.start = v.end = 0;
        snap->places.push_back(std::move(v));
      }
      last_place = it->second;
    }
    if (snap->place_runs.empty() || snap->place_runs.back().place != last_place)
      snap->place_runs.push_back({t, last_place});
  }
  snap->place_runs.shrink_to_fit();

  snap->root = roots.front();
  return ref;
}

// ---------------------------------------------------------------- node values

// A node seen through a value, without taking references: valid while the value lives.
struct NodeView {
  const TreeSnapshot* snap = nullptr;
  const OwnedNode* own = nullptr;
  std::uint32_t index = 0;

  static NodeView of(const NodeValue& v) noexcept { return {v.snapshot_.get(), v.own_, v.index_}; }

  std::string_view name() const noexcept {
    if (own) return own->name;
    return snap ? snap->name(index) : std::string_view();
  }
  // The span's file name and links; its range is start() to end().
  const SpanValue& place() const noexcept {
    static const SpanValue kEmpty;
    if (own) return own->span;
    return snap ? snap->place(index) : kEmpty;
  }
  std::uint32_t start() const noexcept { return own ? own->span.start : snap ? snap->start(index) : 0; }
  std::uint32_t end() const noexcept { return own ? own->span.end : snap ? snap->end(index) : 0; }
  std::size_t child_count() const noexcept {
    if (own) return own->children.size();
    return snap ? snap->child_count(index) : 0;
  }
  NodeView child(std::size_t i) const noexcept {
    if (own) return of(own->children[i]);
    return {snap, nullptr, snap->child(index, i)};
  }
  // The very same node (so the same subtree): equal without a look inside.
  bool same(const NodeView& o) const noexcept {
    return own ? own == o.own : !o.own && snap == o.snap && (snap == nullptr || index == o.index);
  }
};

namespace {

bool same_links(const SpanValue& a, const SpanValue& b) {
  if (&a == &b) return true;
  auto same = [](const std::unique_ptr<SpanValue>& x, const std::unique_ptr<SpanValue>& y) {
    return !x ? !y : (y && *x == *y);
  };
  return same(a.expanded_from, b.expanded_from) && same(a.included_from, b.included_from);
}

}  // namespace

NodeValue::NodeValue(const NodeValue& o) noexcept
    : snapshot_(o.snapshot_), own_(o.own_), index_(o.index_) {
  if (own_) ++own_->refs;
}

NodeValue::~NodeValue() {
  if (own_) release_owned(own_);
}

void release_owned(OwnedNode* n) noexcept {
  if (--n->refs != 0) return;
  // Nodes that nobody refers to any more wait in a list threaded through themselves; a node's
  // owned children are detached before it is deleted, so no destructor ever recurses and
  // nothing is allocated.
  n->next_dead = nullptr;
  OwnedNode* dead = n;
  while (dead != nullptr) {
    OwnedNode* x = dead;
    dead = x->next_dead;
    for (NodeValue& c : x->children) {
      if (OwnedNode* o = std::exchange(c.own_, nullptr); o != nullptr && --o->refs == 0) {
        o->next_dead = dead;
        dead = o;
      }
    }
    delete x;
  }
}

std::string_view NodeValue::name() const noexcept { return NodeView::of(*this).name(); }

SpanValue NodeValue::span() const {
  const NodeView v = NodeView::of(*this);
  SpanValue s = v.place();
  s.start = v.start();
  s.end = v.end();
  return s;
}

std::size_t NodeValue::child_count() const noexcept { return NodeView::of(*this).child_count(); }

NodeValue NodeValue::child(std::size_t i) const {
  if (own_) return own_->children[i];
  return NodeValue(snapshot_, snapshot_.get()->child(index_, i));
}

std::vector<NodeValue> NodeValue::children() const {
  if (own_) return own_->children;
  std::vector<NodeValue> out;
  const std::size_t n = child_count();
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) out.push_back(child(i));
  return out;
}

OwnedNode& NodeValue::own() {
  if (own_ && own_->refs == 1) return *own_;
  auto* n = new OwnedNode{1, std::string(name()), span(), children()};
  if (own_) release_owned(own_);
  own_ = n;
  snapshot_ = SnapshotRef();
  index_ = 0;
  return *n;
}

void NodeValue::set_name(std::string name) { own().name = std::move(name); }
void NodeValue::set_span(SpanValue span) { own().span = std::move(span); }
void NodeValue::set_children(std::vector<NodeValue> children) {
  // The old children may be the last references to large owned subtrees: they are released
  // (iteratively) when the swapped-out vector goes.
  std::vector<NodeValue> old = std::exchange(own().children, std::move(children));
}

bool operator==(const NodeValue& a, const NodeValue& b) {
  std::vector<std::pair<NodeView, NodeView>> work{{NodeView::of(a), NodeView::of(b)}};
  while (!work.empty()) {
    auto [x, y] = work.back();
    work.pop_back();
    if (x.same(y)) continue;
    const std::size_t n = x.child_count();
    if (n != y.child_count() || x.start() != y.start() || x.end() != y.end() ||
        x.name() != y.name()) {
      return false;
    }
    const SpanValue& px = x.place();
    const SpanValue& py = y.place();
    if (!(px.file == py.file) || !same_links(px, py)) return false;
    // Children left to right: the first is compared first.
    for (std::size_t i = n; i-- > 0;) work.emplace_back(x.child(i), y.child(i));
  }
  return true;
}

// ---------------------------------------------------------------- iteration

std::optional<NodeValue> NodeIteratorValue::next() {
  if (stack.empty()) return std::nullopt;
  NodeValue top = std::move(stack.back());
  stack.pop_back();
  for (std::size_t i = top.child_count(); i-- > 0;) stack.push_back(top.child(i));
  return top;
}

bool operator==(const NodeIteratorValue& a, const NodeIteratorValue& b) {
  if (a.stack.size() != b.stack.size()) return false;
  for (std::size_t i = 0; i < a.stack.size(); ++i) {
    if (!(a.stack[i] == b.stack[i])) return false;
  }
  return true;
}

}  // namespace tarv_python
