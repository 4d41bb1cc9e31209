// Expression rules of A.8.3: the three binding-power expression parsers, the
// pattern after `matches`, increments, tagged unions, min:typ:max, parameter
// values and ranges.
#pragma once
#include <cstdint>

#include "tarv_parser/parser/token_stream.hpp"

namespace tarv_parser::parser::expressions::expressions {

using BindingPower = std::uint8_t;

Result<Piece> expression_bp_parser(TokenStream& s, BindingPower min);
Result<Piece> expression_parser(TokenStream& s);
Result<Piece> constant_expression_bp_parser(TokenStream& s, BindingPower min);
Result<Piece> constant_expression_parser(TokenStream& s);
// The constant expression at a caller's minimum (the pattern's constant alternative).
inline Result<Piece> gen_constant_expression_parser(TokenStream& s, BindingPower min) {
  return constant_expression_bp_parser(s, min);
}
Result<Piece> module_path_expression_bp_parser(TokenStream& s, BindingPower min);
Result<Piece> module_path_expression_parser(TokenStream& s);

Result<Piece> pattern_bp_parser(TokenStream& s, BindingPower min);
// The pattern rule at a fixed power, as a parser value for optional parts.
inline auto gen_pattern_parser(BindingPower min) {
  return [min](TokenStream& s) { return pattern_bp_parser(s, min); };
}

Result<Piece> inc_or_dec_expression_parser(TokenStream& s);
Result<Piece> tagged_union_expression_parser(TokenStream& s);

Result<Piece> mintypmax_expression_parser(TokenStream& s);
Result<Piece> constant_mintypmax_expression_parser(TokenStream& s);
Result<Piece> module_path_mintypmax_expression_parser(TokenStream& s);
Result<Piece> param_expression_parser(TokenStream& s);
Result<Piece> constant_param_expression_parser(TokenStream& s);

Result<Piece> constant_range_parser(TokenStream& s);
Result<Piece> indexed_range_parser(TokenStream& s);
Result<Piece> constant_indexed_range_parser(TokenStream& s);
Result<Piece> part_select_range_parser(TokenStream& s);
Result<Piece> constant_part_select_range_parser(TokenStream& s);
Result<Piece> range_expression_parser(TokenStream& s);
Result<Piece> constant_range_expression_parser(TokenStream& s);
Result<Piece> genvar_expression_parser(TokenStream& s);

// `[` range `]`, or nothing (noted): the group's piece, empty when absent.
Result<Piece> optional_range_expression(TokenStream& s);
Result<Piece> optional_constant_range_expression(TokenStream& s);
// `matches` pattern at `min`, or nothing (noted).
Result<Piece> optional_matches_pattern(TokenStream& s, BindingPower min);

}  // namespace tarv_parser::parser::expressions::expressions
