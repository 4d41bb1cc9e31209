// Small building blocks shared by the expression and identifier rule files.
#pragma once
#include <string_view>

#include "tarv_parser/parser/rule.hpp"

namespace tarv_parser::parser::rule_helpers {

using lexer::tokens::Token;

// A rule without arguments, as the table-driven helpers take it.
using Rule = Result<Piece> (*)(TokenStream&);

inline Result<Metadata> tok(TokenStream& s, TokenKind k) { return utils::token(s, k); }

// A node of `kind` whose one part is `p` (the last piece on the pending list).
inline Piece wrap(TokenStream& s, const Piece& p, NodeKind kind, std::uint16_t variant = 0) {
  return NodeBuilder(s, p).finish(kind, variant);
}

// One token of kind `k` as a leaf node; otherwise a Backtrack at the current
// token carrying `label` and no token expectation.
inline Result<Piece> kind_leaf(TokenStream& s, TokenKind k, NodeKind node, std::string_view label,
                               std::uint16_t variant = 0) {
  const SpannedToken* next = s.peek();
  if (!next || next->token.kind != k) return backtrack_here(s).add_context(label);
  const std::uint32_t i = s.position();
  s.set_position(i + 1);
  return NodeBuilder(s).add(Metadata::make(i, next->span)).finish(node, variant);
}

// Whether the next token is of kind `k` (nothing is consumed).
inline bool next_is(const TokenStream& s, TokenKind k) {
  const SpannedToken* n = s.peek();
  return n && n->token.kind == k;
}

// Zero or more (`sep` element) pairs: the comma-list tail, each pair merged as its own group.
template <class Element>
Result<Piece> repeat_token(TokenStream& s, TokenKind sep, Element element) {
  return combinators::repeat_pieces(s, [sep, element](TokenStream& s) -> Result<Piece> {
    SpanAcc pair(s);
    TARV_TRY(m, tok(s, sep));
    pair.add(m);
    TARV_TRY(e, element(s));
    pair.add(e);
    return pair.piece();
  });
}

}  // namespace tarv_parser::parser::rule_helpers
