// Pull gate strengths (A.3.2): no highz form; a single strength is a
// strength0 for pulldown and a strength1 for pullup.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::primitive_instances::primitive_strengths {

TARV_RULE(pulldown_strength,
  alt(node(PulldownStrengthVariant::ZeroThenOne, K::Paren, strength0_parser, K::Comma, strength1_parser, K::EParen),
      node(PulldownStrengthVariant::OneThenZero, K::Paren, strength1_parser, K::Comma, strength0_parser, K::EParen),
      node(PulldownStrengthVariant::ZeroOnly, K::Paren, strength0_parser, K::EParen)))

TARV_RULE(pullup_strength,
  alt(node(PullupStrengthVariant::ZeroThenOne, K::Paren, strength0_parser, K::Comma, strength1_parser, K::EParen),
      node(PullupStrengthVariant::OneThenZero, K::Paren, strength1_parser, K::Comma, strength0_parser, K::EParen),
      node(PullupStrengthVariant::OneOnly, K::Paren, strength1_parser, K::EParen)))

}  // namespace tarv_parser::parser::primitive_instances::primitive_strengths
