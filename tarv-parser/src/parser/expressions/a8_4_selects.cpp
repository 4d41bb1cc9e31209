// Selects (A.8.4): member selects, bit selects and a final part select after
// a name. Every piece is optional, so a select never fails with a Backtrack
// and always yields its node, empty when nothing is selected.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::expressions::primaries {

namespace {

// { `.` member bits } `.` member, each step kept only when another `.`
// follows it; the whole part absent (noted) when the last member is missing.
template <class Bits>
constexpr auto member_part(Bits bits) {
  return opt(many(K::Period, member_identifier_parser, bits, look(K::Period)), K::Period, member_identifier_parser);
}

}  // namespace

TARV_RULE(bit_select, node(NodeKind::BitSelect, many(K::Bracket, expression_parser, K::EBracket)))
TARV_RULE(constant_bit_select, node(NodeKind::ConstantBitSelect, many(K::Bracket, constant_expression_parser, K::EBracket)))

TARV_RULE(select, node(NodeKind::Select, member_part(bit_select_parser), bit_select_parser,
                       opt_bracketed(part_select_range_parser)))
TARV_RULE(nonrange_select, node(NodeKind::NonrangeSelect, member_part(bit_select_parser), bit_select_parser))
TARV_RULE(constant_select, node(NodeKind::ConstantSelect, member_part(constant_bit_select_parser),
                                constant_bit_select_parser, opt_bracketed(constant_part_select_range_parser)))

}  // namespace tarv_parser::parser::expressions::primaries
