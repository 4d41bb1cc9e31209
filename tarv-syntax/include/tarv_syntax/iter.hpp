// NodeIter, the ordered node list that `children` returns, and the iterative
// walks over a tree (preorder visit, the text rendering, structural comparison).
#pragma once
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "tarv_syntax/tree.hpp"

namespace tarv_syntax::iter {

class NodeIter {
 public:
  NodeIter() = default;
  explicit NodeIter(std::vector<Node> nodes) : nodes_(std::move(nodes)) {}

  // Concatenation: the second list's nodes after the first's, reusing the first's storage.
  static NodeIter add(NodeIter a, NodeIter b) {
    a.nodes_.insert(a.nodes_.end(), b.nodes_.begin(), b.nodes_.end());
    return a;
  }
  friend NodeIter operator+(NodeIter a, NodeIter b) { return add(std::move(a), std::move(b)); }

  void push(Node n) { nodes_.push_back(n); }
  std::size_t size() const noexcept { return nodes_.size(); }
  bool empty() const noexcept { return nodes_.empty(); }
  const Node& operator[](std::size_t i) const noexcept { return nodes_[i]; }
  auto begin() const noexcept { return nodes_.begin(); }
  auto end() const noexcept { return nodes_.end(); }

 private:
  std::vector<Node> nodes_;
};

// Visits `root` and every node below it depth first, a node before its
// children, children left to right: `visit(node, depth)`. Uses an explicit
// stack, so any depth of nesting is fine.
template <class Visit>
void walk_preorder(Node root, Visit&& visit) {
  std::vector<std::pair<NodeId, std::uint32_t>> stack;
  const Tree* tree = root.tree();
  stack.emplace_back(root.id(), 0);
  while (!stack.empty()) {
    auto [id, depth] = stack.back();
    stack.pop_back();
    visit(tree->node(id), depth);
    auto kids = tree->children_of(id);
    for (std::size_t i = kids.size(); i-- > 0;) stack.emplace_back(kids[i], depth + 1);
  }
}

struct RenderOptions {
  // Spans in this file print as `start..end`, others as `file:start..end`.
  std::string_view main_file;
  // Leave out nodes with the empty span (no token at all), with what is below them.
  bool hide_empty = false;
  // The children of nodes of these kinds are left out.
  std::span<const NodeKind> prune = {};
};

// The one text form of a tree, shared by the tests, the developer tool and the
// bindings: one line per node, `Kind.Variant start..end` (`Kind start..end` for
// a kind without named variants), indented two spaces per depth. Beyond depth
// 64 the indent stays put and `[depth N] ` precedes the node, so a very deep
// tree renders in linear size.
std::string render_tree(Node root, const RenderOptions& options = {});
void render_tree_to(std::string& out, Node root, const RenderOptions& options);
void append_span_text(std::string& out, const Span& span, std::string_view main_file);

// True when both trees have the same shape, kinds, variants and spans.
bool same_tree(Node a, Node b);

}  // namespace tarv_syntax::iter
