// What the assertion rule files share: the sequence engine with its
// strictness flag, the memoised expression-or-distribution operand and the
// optional `disable iff ( ... )` clause.
#pragma once
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::declarations::assertion_declarations {

// The sequence engine: operators binding at least as tightly as `min_bp`.
// Not `strict` (a property's first operand), an `and` or `or` whose right
// side is no sequence is left in the stream for the property level.
Result<Piece> sequence_expr_bp_parser(TokenStream& s, BindingPower min_bp, bool strict);

namespace parts {

using namespace tarv_parser::parser::grammar;

// Every sequence operand tries the `throughout` form first and then reads the
// same expression again as a plain operand; remembering it by position keeps
// nested operands linear.
inline constexpr MemoRule kExpressionOrDist{"expression or distribution"};
inline constexpr auto expression_or_dist_once = memo(kExpressionOrDist, expression_or_dist_parser);

// [`disable` `iff` `(` expression_or_dist `)`]: all or nothing, the miss noted.
inline constexpr auto disable_iff_clause = opt(K::Disable, K::Iff, K::Paren, expression_or_dist_once, K::EParen);

}  // namespace parts
}  // namespace tarv_parser::parser::declarations::assertion_declarations
