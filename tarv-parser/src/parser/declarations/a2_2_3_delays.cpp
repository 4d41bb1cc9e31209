// Delays (A.2.2.3): `#` with one delay value, or one to three (delay3) or
// two (delay2) min:typ:max values in parentheses.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::declarations::declaration_data_types::delays {

// The time literal goes first, so `#10ns` is a time of 10 ns rather than
// the number 10 with `ns` left over; `#5 s` reads as a time the same way, as
// it does in a primary.
TARV_RULE(delay_value, alt(node(DelayValueVariant::TimeLiteral, time_literal_parser),
                           node(DelayValueVariant::UnsignedNumber, unsigned_number_parser),
                           node(DelayValueVariant::RealNumber, real_number_parser),
                           node(DelayValueVariant::PsIdentifier, ps_identifier_parser),
                           node(DelayValueVariant::OneStep, K::OneStep)))

// A third value only with a second one.
TARV_RULE(delay3,
  alt(node(Delay3Variant::DelayValue, K::Pound, delay_value_parser),
      node(Delay3Variant::MintypmaxExpression, K::Pound, K::Paren, mintypmax_expression_parser,
           opt(K::Comma, mintypmax_expression_parser, opt(K::Comma, mintypmax_expression_parser)), K::EParen)))

TARV_RULE(delay2,
  alt(node(Delay2Variant::DelayValue, K::Pound, delay_value_parser),
      node(Delay2Variant::MintypmaxExpression, K::Pound, K::Paren, mintypmax_expression_parser,
           opt(K::Comma, mintypmax_expression_parser), K::EParen)))

}  // namespace tarv_parser::parser::declarations::declaration_data_types::delays
