// Children lists and the iterative dump and comparison of syntax trees.
#include "tarv_syntax/iter.hpp"

#include <algorithm>
#include <string>

namespace tarv_syntax {

// Walks syntax trees by node id, with explicit stacks in place of recursion, so a deeply nested
// input can't exhaust the call stack. Rendering appends one line per visited node, parents before
// children, to a string the caller owns; comparison steps through two trees in lockstep and stops
// at the first difference. The Node handles that children() collects still point into the tree,
// which has to outlive them.
iter::NodeIter Node::children() const {
  std::vector<Node> out;
  auto kids = tree_->children_of(id_);
  out.reserve(kids.size());
  for (NodeId k : kids) out.emplace_back(tree_, k);
  return iter::NodeIter(std::move(out));
}

}  // namespace tarv_syntax

namespace tarv_syntax::iter {

// With main file a.x, a span 3..9 prints as "3..9" there and as "b.x:3..9" when it lies in b.x.
void append_span_text(std::string& out, const Span& span, std::string_view main_file) {
  if (span.file != main_file) {
    out.append(span.file);
    out.push_back(':');
  }
  out.append(std::to_string(span.start));
  out.append("..");
  out.append(std::to_string(span.end));
}

void render_tree_to(std::string& out, Node root, const RenderOptions& options) {
  constexpr std::uint32_t kMaxIndentDepth = 64;
  const Tree* tree = root.tree();
  std::vector<std::pair<NodeId, std::uint32_t>> stack{{root.id(), 0}};
  while (!stack.empty()) {
    auto [id, depth] = stack.back();
    stack.pop_back();
    const Node n = tree->node(id);
    // Skipping here, before the children are pushed, drops the whole subtree along with the node's
    // own line.
    if (options.hide_empty && n.packed_span().anchor == metadata::kNoAnchor) continue;
    const Span span = n.span();
    // Indentation stops at 128 spaces, so a very deep chain doesn't make lines ever longer; depth
    // 70 prints "[depth 70] " instead.
    out.append(std::size_t{std::min(depth, kMaxIndentDepth)} * 2, ' ');
    if (depth > kMaxIndentDepth) {
      out.append("[depth ");
      out.append(std::to_string(depth));
      out.append("] ");
    }
    out.append(n.name());
    if (const std::string_view v = n.variant_name(); !v.empty()) {
      out.push_back('.');
      out.append(v);
    }
    out.push_back(' ');
    append_span_text(out, span, options.main_file);
    out.push_back('\n');
    if (std::find(options.prune.begin(), options.prune.end(), n.kind()) != options.prune.end()) continue;
    auto kids = tree->children_of(id);
    // Pushed last to first, so that the first child is popped, and printed, first.
    for (std::size_t i = kids.size(); i-- > 0;) stack.emplace_back(kids[i], depth + 1);
  }
}

std::string render_tree(Node root, const RenderOptions& options) {
  std::string out;
  render_tree_to(out, root, options);
  return out;
}

namespace {

bool same_span(const Span& a, const Span& b) {
  return a.file == b.file && a.start == b.start && a.end == b.end &&
         a.expanded_from == b.expanded_from && a.included_from == b.included_from;
}

}  // namespace

// Ids aren't compared, so a compacted tree can equal its uncompacted copy.
bool same_tree(Node a, Node b) {
  std::vector<std::pair<NodeId, NodeId>> stack{{a.id(), b.id()}};
  const Tree* ta = a.tree();
  const Tree* tb = b.tree();
  while (!stack.empty()) {
    auto [x, y] = stack.back();
    stack.pop_back();
    Node nx = ta->node(x), ny = tb->node(y);
    if (nx.kind() != ny.kind() || nx.variant() != ny.variant() || !same_span(nx.span(), ny.span()))
      return false;
    auto kx = ta->children_of(x), ky = tb->children_of(y);
    if (kx.size() != ky.size()) return false;
    for (std::size_t i = 0; i < kx.size(); ++i) stack.emplace_back(kx[i], ky[i]);
  }
  return true;
}

}  // namespace tarv_syntax::iter
