// Selects (A.8.4): member selects, bit selects and a final part select after
// a name. Every piece is optional, so a select never fails with a Backtrack
// and always yields its node, empty when nothing is selected.
#include "rule_helpers.hpp"
#include "tarv_parser/parser/expressions/expressions.hpp"
#include "tarv_parser/parser/expressions/operators.hpp"
#include "tarv_parser/parser/expressions/primaries.hpp"
#include "tarv_parser/parser/general/identifiers.hpp"

namespace tarv_parser::parser::expressions::primaries {

namespace {

using rule_helpers::tok;
using K = TokenKind;
using rule_helpers::Rule;
namespace ex = ::tarv_parser::parser::expressions::expressions;

// Zero or more `[` expr `]`, as a node of `kind`.
Result<Piece> bit_selects(TokenStream& s, Rule expr, NodeKind kind) {
  NodeBuilder b(s);
  TARV_TRY(list, combinators::repeat_pieces(s, [expr](TokenStream& s) -> Result<Piece> {
             SpanAcc g(s);
             TARV_TRY(l, tok(s, K::Bracket));
             g.add(l);
             TARV_TRY(e, expr(s));
             g.add(e);
             TARV_TRY(r, tok(s, K::EBracket));
             g.add(r);
             return g.piece();
           }));
  b.add(list);
  return b.finish(kind);
}

// { `.` member bits } `.` member, each step kept only when another `.`
// follows it; the whole part absent (noted) when the last member is missing.
Result<Piece> member_part(TokenStream& s, Rule bits) {
  return combinators::opt_piece(s, [bits](TokenStream& s) -> Result<Piece> {
    SpanAcc part(s);
    TARV_TRY(steps, combinators::repeat_pieces(s, [bits](TokenStream& s) -> Result<Piece> {
               SpanAcc step(s);
               TARV_TRY(d, tok(s, K::Period));
               step.add(d);
               TARV_TRY(m, general::identifiers::member_identifier_parser(s));
               step.add(m);
               TARV_TRY(b, bits(s));
               step.add(b);
               TARV_TRY(next, operators::peek_token(s, Token::of(K::Period)));
               (void)next;
               return step.piece();
             }));
    part.add(steps);
    TARV_TRY(d, tok(s, K::Period));
    part.add(d);
    TARV_TRY(m, general::identifiers::member_identifier_parser(s));
    part.add(m);
    return part.piece();
  });
}

Result<Piece> optional_part_select(TokenStream& s, Rule range) {
  return combinators::opt_piece(s, [range](TokenStream& s) -> Result<Piece> {
    SpanAcc g(s);
    TARV_TRY(l, tok(s, K::Bracket));
    g.add(l);
    TARV_TRY(r, range(s));
    g.add(r);
    TARV_TRY(e, tok(s, K::EBracket));
    g.add(e);
    return g.piece();
  });
}

Result<Piece> select_of(TokenStream& s, Rule bits, Rule range, NodeKind kind) {
  NodeBuilder b(s);
  TARV_TRY(members, member_part(s, bits));
  b.add(members);
  TARV_TRY(own, bits(s));
  b.add(own);
  if (range) {
    TARV_TRY(part, optional_part_select(s, range));
    b.add(part);
  }
  return b.finish(kind);
}

}  // namespace

Result<Piece> bit_select_parser(TokenStream& s) { return bit_selects(s, ex::expression_parser, NodeKind::BitSelect); }
Result<Piece> constant_bit_select_parser(TokenStream& s) {
  return bit_selects(s, ex::constant_expression_parser, NodeKind::ConstantBitSelect);
}

Result<Piece> select_parser(TokenStream& s) {
  return select_of(s, bit_select_parser, ex::part_select_range_parser, NodeKind::Select);
}
Result<Piece> nonrange_select_parser(TokenStream& s) {
  return select_of(s, bit_select_parser, nullptr, NodeKind::NonrangeSelect);
}
Result<Piece> constant_select_parser(TokenStream& s) {
  return select_of(s, constant_bit_select_parser, ex::constant_part_select_range_parser, NodeKind::ConstantSelect);
}

}  // namespace tarv_parser::parser::expressions::primaries
