// Node building, errors at the current position, and the stack guard of nodes.
#include "tarv_parser/parser/grammar.hpp"

#include <cctype>
#include <string>

namespace tarv_parser::parser {

Piece detail::NodeBuilder::finish(NodeKind kind, std::uint16_t variant) {
  // Every node left on the pending list since the builder started is a child:
  // the combinators add each part's piece, so the spans and the children agree.
  std::vector<NodeId>& pending = s_.pending();
  const Piece& p = acc_.piece();
  const std::size_t children = pending.size() - base_;
  const NodeId id = s_.tree().add(kind, variant, p.span, std::span<const NodeId>(pending.data() + base_, children));
  // The node takes its children's place: overwrite the first rather than shrink and grow.
  if (children == 0) {
    pending.push_back(id);
  } else {
    pending[base_] = id;
    pending.erase(pending.begin() + base_ + 1, pending.end());  // a shrink: no growth path
  }
  return Piece(p.span, 1);
}

Piece detail::wrap_single_full(TokenStream& s, const Piece& p, NodeKind kind, std::uint16_t variant) {
  NodeId& last = s.pending().back();
  last = s.tree().add(kind, variant, p.span, std::span<const NodeId>(&last, 1));
  return Piece(p.span, 1);
}

Piece detail::node_over(TokenStream& s, std::uint32_t base, const Piece& p, NodeKind kind, std::uint16_t variant) {
  return NodeBuilder(s, NodeBuilder::AtBase{}, base).add(p).finish(kind, variant);
}

ParseFailure backtrack_with_error(const TokenStream& s, std::uint32_t at) {
  return ParseFailure::backtrack(from_input(s), at);
}

VerboseError from_input(const TokenStream& s) {
  VerboseError e;
  auto tokens = s.tokens();
  if (!s.at_end()) {
    e.found = s.token(s.position());
    e.span = s.span(s.position());
  } else if (!tokens.empty()) {
    // Past the last token: place the error at the end of the outermost
    // `include that brought its file in (or of the token itself).
    const Span last = s.span(static_cast<std::uint32_t>(tokens.size() - 1));
    const Span* outer = &last;
    while (outer->included_from) outer = outer->included_from;
    e.span = Span{outer->file, outer->end, outer->end, nullptr, nullptr};
  }
  return e;
}

void throw_stack_exhausted(const TokenStream& s, NodeKind kind) {
  // The kind's name in words, as the memoised rules name themselves:
  // ConstantPrimary -> "constant primary".
  std::string what;
  for (const char c : tarv_syntax::node_kind_name(kind)) {
    if (std::isupper(static_cast<unsigned char>(c)) && !what.empty()) what.push_back(' ');
    what.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  }
  throw_stack_exhausted(s, what);
}

}  // namespace tarv_parser::parser
