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

// What a select is without `.` or `[` next: its node over an empty bit select.
template <NodeKind Select, NodeKind Bits>
Result<Piece> empty_select(TokenStream& s) {
  return wrap(s, parser::detail::empty_node(s, Bits), Select);
}
template <NodeKind Bits>
Result<Piece> empty_bits(TokenStream& s) {
  return parser::detail::empty_node(s, Bits);
}

}  // namespace

// Most names select nothing: the fast pass builds those empty selects at once,
// and skips the bit select that a part select's range would fail.
TARV_RULE(bit_select,
          fast_empty_unless(K::Bracket, K::Bracket, empty_bits<NodeKind::BitSelect>,
                            node(NodeKind::BitSelect, many(fast_not_range(), K::Bracket, expression_parser, K::EBracket))))
TARV_RULE(constant_bit_select,
          fast_empty_unless(K::Bracket, K::Bracket, empty_bits<NodeKind::ConstantBitSelect>,
                            node(NodeKind::ConstantBitSelect,
                                 many(fast_not_range(), K::Bracket, constant_expression_parser, K::EBracket))))

TARV_RULE(select, fast_empty_unless(K::Period, K::Bracket, empty_select<NodeKind::Select, NodeKind::BitSelect>,
                                    node(NodeKind::Select, member_part(bit_select_parser), bit_select_parser,
                                         opt_bracketed(part_select_range_parser))))
TARV_RULE(nonrange_select,
          fast_empty_unless(K::Period, K::Bracket, empty_select<NodeKind::NonrangeSelect, NodeKind::BitSelect>,
                            node(NodeKind::NonrangeSelect, member_part(bit_select_parser), bit_select_parser)))
TARV_RULE(constant_select,
          fast_empty_unless(K::Period, K::Bracket, empty_select<NodeKind::ConstantSelect, NodeKind::ConstantBitSelect>,
                            node(NodeKind::ConstantSelect, member_part(constant_bit_select_parser),
                                 constant_bit_select_parser, opt_bracketed(constant_part_select_range_parser))))

}  // namespace tarv_parser::parser::expressions::primaries
