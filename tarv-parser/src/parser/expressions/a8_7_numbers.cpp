// Number rules (A.8.7). The lexer makes every number one token, so each leaf
// rule checks a token kind and the choice rules pick among leaves; every rule
// labels its failure after its alternatives' errors have merged.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::expressions::numbers {

TARV_RULE(number, labelled(Label::Number, alt(node(NumberVariant::IntegralNumber, integral_number_parser),
                                              node(NumberVariant::RealNumber, real_number_parser))))

TARV_RULE(integral_number,
          labelled(Label::IntegralNumber, alt(node(IntegralNumberVariant::DecimalNumber, decimal_number_parser),
                                              node(IntegralNumberVariant::OctalNumber, octal_number_parser),
                                              node(IntegralNumberVariant::BinaryNumber, binary_number_parser),
                                              node(IntegralNumberVariant::HexNumber, hex_number_parser))))

// The based decimal form has no node of its own: its token is the node's part.
TARV_RULE(decimal_number,
          labelled(Label::DecimalNumber, alt(kind_leaf(NodeKind::DecimalNumber, K::DecimalNumber),
                                             node(DecimalNumberVariant::UnsignedNumber, unsigned_number_parser))))

TARV_RULE(real_number, labelled(Label::RealNumber, alt(node(RealNumberVariant::FixedPointNumber, fixed_point_number_parser),
                                                       node(RealNumberVariant::ScientificNumber, scientific_number_parser))))

TARV_RULE(unsigned_number, labelled(Label::UnsignedNumber, kind_leaf(NodeKind::UnsignedNumber, K::UnsignedNumber)))
TARV_RULE(fixed_point_number, labelled(Label::FixedPointNumber, kind_leaf(NodeKind::FixedPointNumber, K::FixedPointNumber)))
TARV_RULE(binary_number, labelled(Label::BinaryNumber, kind_leaf(NodeKind::BinaryNumber, K::BinaryNumber)))
TARV_RULE(octal_number, labelled(Label::OctalNumber, kind_leaf(NodeKind::OctalNumber, K::OctalNumber)))
TARV_RULE(hex_number, labelled(Label::HexNumber, kind_leaf(NodeKind::HexNumber, K::HexNumber)))
TARV_RULE(scientific_number, labelled(Label::ScientificNumber, kind_leaf(NodeKind::ScientificNumber, K::ScientificNumber)))
TARV_RULE(unbased_unsized_literal,
          labelled(Label::UnsizedLiteral, kind_leaf(NodeKind::UnbasedUnsizedLiteral, K::UnbasedUnsizedLiteral)))

}  // namespace tarv_parser::parser::expressions::numbers
