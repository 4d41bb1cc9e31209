// Patterns (A.6.7.1). The full pattern rule is still to come; the pattern
// after `matches` is here: its constant-expression form stops at the
// caller's binding power, and the patterns nested in it are full patterns.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::behavioral_statements::patterns {

Result<Piece> pattern_bp_parser(TokenStream& s, BindingPower min) {
  using V = PatternVariant;
  const auto forms = alt(
      node(V::Parenthesised, parenthesised(pattern_parser)), node(V::VariableIdentifier, K::Period, variable_identifier_parser),
      node(V::Wildcard, K::Period, K::Star), node(V::ConstantExpression, arg(constant_expression_bp_parser, min)),
      node(V::Tagged, K::Tagged, member_identifier_parser, opt(pattern_parser)),
      node(V::List, K::Apost, braced_list(pattern_parser)),
      node(V::Members, K::Apost,
           braced(member_identifier_parser, K::Colon, pattern_parser,
                  many(K::Comma, member_identifier_parser, K::Colon, pattern_parser))));
  return forms(s);
}

}  // namespace tarv_parser::parser::behavioral_statements::patterns
