// Pieces the assertion rule files share: the memoised expression-or-distribution
// operand and the optional `disable iff ( ... )` clause.
#pragma once
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::declarations::assertion_declarations::parts {

using namespace tarv_parser::parser::grammar;

// Every sequence operand tries the `throughout` form first and then reads the
// same expression again as a plain operand; remembering it by position keeps
// nested operands linear.
inline constexpr MemoRule kExpressionOrDist{"expression or distribution"};

inline Result<Piece> expression_or_dist_once(TokenStream& s) {
  return memoized(s, kExpressionOrDist, 0, rules::expression_or_dist_parser);
}

// [`disable` `iff` `(` expression_or_dist `)`]: all or nothing, the miss noted.
inline Result<Piece> disable_iff_clause(TokenStream& s) {
  return combinators::opt_piece(s, [](TokenStream& s) -> Result<Piece> {
    SpanAcc g(s);
    TARV_TRY(d, utils::token(s, TokenKind::Disable));
    g.add(d);
    TARV_TRY(i, utils::token(s, TokenKind::Iff));
    g.add(i);
    TARV_TRY(l, utils::token(s, TokenKind::Paren));
    g.add(l);
    TARV_TRY(e, expression_or_dist_once(s));
    g.add(e);
    TARV_TRY(r, utils::token(s, TokenKind::EParen));
    g.add(r);
    return g.piece();
  });
}

}  // namespace tarv_parser::parser::declarations::assertion_declarations::parts
