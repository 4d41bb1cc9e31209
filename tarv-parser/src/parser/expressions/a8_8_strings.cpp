// The string literal rule (A.8.8): a quoted or triple-quoted string token.
// Preprocessor string kinds never reach a string literal.
#include "tarv_parser/parser/expressions/strings.hpp"

#include "rule_helpers.hpp"

namespace tarv_parser::parser::expressions::strings {

Result<Piece> string_literal_parser(TokenStream& s) {
  const SpannedToken* next = s.peek();
  NodeKind leaf;
  std::uint16_t variant;
  if (next && next->token.kind == TokenKind::TripleQuoteStringLiteral) {
    leaf = NodeKind::TripleQuotedString;
    variant = 1;
  } else if (next && next->token.kind == TokenKind::StringLiteral) {
    leaf = NodeKind::QuotedString;
    variant = 0;
  } else {
    return backtrack_here(s).add_context("a string");
  }
  const std::uint32_t i = s.position();
  s.set_position(i + 1);
  Piece p = NodeBuilder(s).add(Metadata::make(i, next->span)).finish(leaf);
  return rule_helpers::wrap(s, p, NodeKind::StringLiteral, variant);
}

}  // namespace tarv_parser::parser::expressions::strings
