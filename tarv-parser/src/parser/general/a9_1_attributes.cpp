// Attribute instances (A.9.1). The lexer has no `(*` or `*)` tokens, so an
// instance is the four tokens `(` `*` ... `*` `)`, and an attribute value's
// constant expression has to stop before the `*` of the closing pair (the
// attribute-value context tells it to).
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::general::attributes {

// Attribute values are constant expressions, which may hold attributes again:
// the node guards the stack.
TARV_RULE(attribute_instance,
          node(NodeKind::AttributeInstance, K::Paren, K::Star, sep_list(attr_spec_parser, K::Comma), K::Star, K::EParen))

TARV_RULE(attr_spec, node(NodeKind::AttrSpec, attr_name_parser,
                          in_context(Context::AttributeValue, opt(K::Eq, constant_expression_parser))))

TARV_RULE(attr_name, node(NodeKind::AttrName, identifier_parser))

namespace {
Result<Piece> no_attributes(TokenStream&) { return Piece{}; }
}  // namespace

// Zero or more attribute instances, where the grammar allows attributes: the
// list's piece; never backtracks. Most places have none: without a `(` next,
// the fast pass takes the empty list at once.
TARV_RULE(attribute_instance_vec,
          fast_empty_unless(K::Paren, K::Paren, no_attributes, many(attribute_instance_parser)))

}  // namespace tarv_parser::parser::general::attributes
