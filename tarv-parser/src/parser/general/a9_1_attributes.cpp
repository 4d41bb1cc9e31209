// Attribute instances (A.9.1). The lexer has no `(*` or `*)` tokens, so an
// instance is the four tokens `(` `*` ... `*` `)`, and an attribute value's
// constant expression has to stop before the `*` of the closing pair.
#include "tarv_parser/parser/general/attributes.hpp"

#include "../expressions/rule_helpers.hpp"
#include "tarv_parser/parser/expressions/expressions.hpp"
#include "tarv_parser/parser/general/identifiers.hpp"

namespace tarv_parser::parser::general::attributes {

namespace {

using rule_helpers::tok;
using rule_helpers::wrap;
using K = TokenKind;

// Marks the stream as inside an attribute value for the scope's lifetime.
class AttributeValueScope {
 public:
  explicit AttributeValueScope(TokenStream& s) noexcept : s_(s) { s_.enter_attribute_value(); }
  ~AttributeValueScope() { s_.leave_attribute_value(); }
  AttributeValueScope(const AttributeValueScope&) = delete;
  AttributeValueScope& operator=(const AttributeValueScope&) = delete;

 private:
  TokenStream& s_;
};

// `,` attr_spec.
Result<Piece> comma_spec(TokenStream& s) {
  SpanAcc pair(s);
  TARV_TRY(c, tok(s, K::Comma));
  pair.add(c);
  TARV_TRY(spec, attr_spec_parser(s));
  pair.add(spec);
  return pair.piece();
}

}  // namespace

Result<Piece> optional_token_constant_expression(TokenStream& s, TokenKind t) {
  return combinators::opt_piece(s, [t](TokenStream& s) -> Result<Piece> {
    SpanAcc pair(s);
    TARV_TRY(m, tok(s, t));
    pair.add(m);
    TARV_TRY(e, expressions::expressions::constant_expression_parser(s));
    pair.add(e);
    return pair.piece();
  });
}

Result<Piece> attr_spec_parser(TokenStream& s) {
  NodeBuilder b(s);
  TARV_TRY(id, identifiers::identifier_parser(s));
  b.add(wrap(s, id, NodeKind::AttrName));
  AttributeValueScope scope(s);
  TARV_TRY(value, optional_token_constant_expression(s, K::Eq));
  b.add(value);
  return b.finish(NodeKind::AttrSpec);
}

Result<Piece> attribute_instance_parser(TokenStream& s) {
  // Attribute values are constant expressions, which may hold attributes again.
  TARV_STACK_GUARD(s, "attribute instance");
  NodeBuilder b(s);
  TARV_TRY(open, tok(s, K::Paren));
  b.add(open);
  TARV_TRY(star, tok(s, K::Star));
  b.add(star);
  TARV_TRY(first, attr_spec_parser(s));
  b.add(first);
  TARV_TRY(rest, combinators::repeat_pieces(s, comma_spec));
  b.add(rest);
  TARV_TRY(star2, tok(s, K::Star));
  b.add(star2);
  TARV_TRY(close, tok(s, K::EParen));
  b.add(close);
  return b.finish(NodeKind::AttributeInstance);
}

Result<Piece> attribute_instance_vec_parser(TokenStream& s) {
  return combinators::repeat_pieces(s, attribute_instance_parser);
}

}  // namespace tarv_parser::parser::general::attributes
