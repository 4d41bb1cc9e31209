// String literals (A.8.8): a quoted or a triple-quoted string token.
// Preprocessor string kinds never reach a string literal.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::expressions::strings {

namespace {
constexpr auto kQuotedString = kind_leaf(NodeKind::QuotedString, K::StringLiteral);
constexpr auto kTripleQuotedString = kind_leaf(NodeKind::TripleQuotedString, K::TripleQuoteStringLiteral);
}  // namespace

// The token's kind decides: one look at it instead of an alternation.
TARV_RULE(string_literal, labelled(Label::String, starts_like(one_of(K::StringLiteral, K::TripleQuoteStringLiteral), [](TokenStream& s) -> Result<Piece> {
  const ParserToken* next = s.peek();
  if (next && next->kind == K::TripleQuoteStringLiteral) return node(StringLiteralVariant::TripleQuotedString, kTripleQuotedString)(s);
  if (next && next->kind == K::StringLiteral) return node(StringLiteralVariant::QuotedString, kQuotedString)(s);
  return backtrack_here(s);
}, seq(kTripleQuotedString, kQuotedString))))
TARV_RULE(quoted_string, kQuotedString)
TARV_RULE(triple_quoted_string, kTripleQuotedString)

}  // namespace tarv_parser::parser::expressions::strings
