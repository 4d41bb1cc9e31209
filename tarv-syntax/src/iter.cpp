// Children lists and the iterative dump and comparison of syntax trees.
#include "tarv_syntax/iter.hpp"

#include <algorithm>
#include <string>

namespace tarv_syntax {

iter::NodeIter Node::children() const {
  std::vector<Node> out;
  auto kids = tree_->children_of(id_);
  out.reserve(kids.size());
  for (NodeId k : kids) out.emplace_back(tree_, k);
  return iter::NodeIter(std::move(out));
}

}  // namespace tarv_syntax

namespace tarv_syntax::iter {

void append_span_text(std::string& out, const Span& span, std::string_view main_file) {
  if (span.file != main_file) {
    out.append(span.file);
    out.push_back(':');
  }
  out.append(std::to_string(span.start));
  out.append("..");
  out.append(std::to_string(span.end));
}

std::string dump_tree(Node root, std::string_view main_file) {
  // Indentation stops growing at this depth and the depth is written out
  // instead, so a very deep tree (a long left-nested chain) dumps in linear size.
  constexpr std::uint32_t kMaxIndentDepth = 64;
  std::string out;
  walk_preorder(root, [&](Node n, std::uint32_t depth) {
    out.append(std::size_t{std::min(depth, kMaxIndentDepth)} * 2, ' ');
    if (depth > kMaxIndentDepth) {
      out.append("[depth ");
      out.append(std::to_string(depth));
      out.append("] ");
    }
    out.append(n.name());
    out.push_back(' ');
    append_span_text(out, n.span(), main_file);
    out.push_back('\n');
  });
  return out;
}

namespace {

bool same_span(const Span& a, const Span& b) {
  return a.file == b.file && a.start == b.start && a.end == b.end &&
         a.expanded_from == b.expanded_from && a.included_from == b.included_from;
}

}  // namespace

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
