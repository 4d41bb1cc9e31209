// Property expressions (A.2.10): the binding-power engine, its nineteen
// operand forms, property specs and the items of a property `case`.
//
// Precedence, tightest first: the sequence operators inside a sequence
// operand; `not`, `nexttime`, `s_nexttime` (operand at 14); `and`; `or`;
// `iff`; `until`, `s_until`, `until_with`, `s_until_with`, `implies`; the
// implications after a sequence (`|->`, `|=>`, `#-#`, `#=#`); the forms whose
// operand is read at 2 (`always`, `if`, the abort forms, ...), which extend
// over everything to their right.
#include "assertion_parts.hpp"

namespace tarv_parser::parser::declarations::assertion_declarations {

using namespace tarv_parser::parser::grammar;

namespace {

using parts::expression_or_dist_once;
using PV = PropertyExprVariant;

inline constexpr MemoRule kPropertyExpr{"property expression"};

// The operand powers of the keyword-led forms.
constexpr BindingPower kPrefixPower = 14;  // not, nexttime, s_nexttime
constexpr BindingPower kLowPower = 2;      // always, s_always, eventually, s_eventually, if, abort forms
// An implication after a sequence: taken while the caller's minimum is at
// most 4, its consequent read at 3 (so it groups to the right).
constexpr BindingPower kImplicationLeft = 4;
constexpr BindingPower kImplicationRight = 3;

struct InfixOperator {
  TokenKind token;
  BindingPower left;
  BindingPower right;
  PV variant;
};

// In try order; a right power one above the left groups to the left, one
// below to the right.
constexpr InfixOperator kInfixOperators[] = {
    {K::Or, 9, 10, PV::Or},
    {K::And, 11, 12, PV::And},
    {K::Until, 6, 5, PV::Until},
    {K::SUntil, 6, 5, PV::SUntil},
    {K::UntilWith, 6, 5, PV::UntilWith},
    {K::SUntilWith, 6, 5, PV::SUntilWith},
    {K::Implies, 6, 5, PV::Implies},
    {K::Iff, 8, 7, PV::Iff},
};

const InfixOperator* infix_operator(const TokenStream& s) {
  const ParserToken* next = s.peek();
  if (!next) return nullptr;
  for (const InfixOperator& op : kInfixOperators)
    if (next->kind == op.token) return &op;
  return nullptr;
}

// The operators after a sequence, in try order, with the variants they build.
constexpr TokenKind kImplicationTokens[] = {K::PipeMinusGt, K::PipeEqGt, K::PoundMinusPound, K::PoundEqPound};
constexpr PV kImplicationVariants[] = {PV::OverlappingImplication, PV::NonOverlappingImplication,
                                       PV::OverlappingFollowedBy, PV::NonOverlappingFollowedBy};

// The keywords that begin the operand forms after the first, none of which
// can begin a sequence.
constexpr TokenKind kPropertyOnlyKeywords[] = {
    K::Strong, K::Weak, K::Not, K::If, K::Case, K::Nexttime, K::SNexttime, K::Always,
    K::SAlways, K::Eventually, K::SEventually, K::AcceptOn, K::RejectOn, K::SyncAcceptOn, K::SyncRejectOn};

bool starts_property_form_only(const TokenStream& s) {
  const ParserToken* next = s.peek();
  if (!next) return false;
  for (TokenKind k : kPropertyOnlyKeywords)
    if (next->kind == k) return true;
  return false;
}

// Form 0: a sequence, then optionally an implication and its consequent. The
// implication is one optional part: any Backtrack in it (no operator, an
// operator refused by power, a failing consequent) leaves the sequence alone
// and the operator in the stream, the miss noted.
Result<Piece> sequence_form(TokenStream& s, BindingPower min_bp) {
  // A keyword that only a property form takes can start no sequence: reading
  // one there would only fail at this token, and an error at a token that the
  // property form then matches is never the furthest one.
  if (starts_property_form_only(s)) return backtrack_here(s);
  TARV_TRY(seq, sequence_expr_bp_parser(s, min_bp, false));
  const Checkpoint after_sequence = s.checkpoint();
  auto implication = [&]() -> Result<Piece> {
    TARV_TRY(op, combinators::keyword_choice(s, kImplicationTokens));
    if (min_bp > kImplicationLeft) {
      // Refused by power: a failure at the operator that expects nothing.
      s.rewind(after_sequence);
      return backtrack_here(s);
    }
    TARV_TRY(consequent, property_expr_bp_parser(s, kImplicationRight));
    return build(s, kImplicationVariants[op.index], seq, Piece(op.metadata), consequent);
  };
  auto r = implication();
  if (r.ok()) return r;
  ParseFailure f = std::move(r).take_failure();
  if (!f.is_backtrack()) return f;
  s.rewind(after_sequence);
  s.note(std::move(f));
  return wrap(s, seq, PV::SequenceExpr);
}

// Forms 7, 8, 9 and 12: a keyword, an optional `[` count or range `]` (all or
// nothing, the miss noted), the operand. The bracketed variant follows the
// plain one.
template <TokenKind Keyword, PV Plain, PV Bracketed, Result<Piece> (*Inner)(TokenStream&), BindingPower Power>
Result<Piece> keyword_with_optional_bracket(TokenStream& s) {
  TARV_TRY(kw, utils::token(s, Keyword));
  TARV_TRY(bracket, combinators::opt_note(s, seq(K::Bracket, Inner, K::EBracket)));
  TARV_TRY(operand, property_expr_bp_parser(s, Power));
  if (bracket) return build(s, Bracketed, Piece(kw), *bracket, operand);
  return build(s, Plain, Piece(kw), operand);
}

// The operand forms after the first, in the standard's order; the
// property-instance form is reached only when every earlier form has failed.
constexpr auto kKeywordForms =
    alt(node(PV::Strong, K::Strong, parenthesised(sequence_expr_parser)),
        node(PV::Weak, K::Weak, parenthesised(sequence_expr_parser)),
        node(PV::Paren, parenthesised(property_expr_parser)),
        node(PV::Not, K::Not, arg(property_expr_bp_parser, kPrefixPower)),
        // An `else` belongs to the innermost `if` that can read a property after it.
        node(PV::If, K::If, parenthesised(expression_or_dist_once), arg(property_expr_bp_parser, kLowPower),
             opt(K::Else, arg(property_expr_bp_parser, kLowPower))),
        node(PV::Case, K::Case, parenthesised(expression_or_dist_once), property_case_item_parser,
             many(property_case_item_parser), K::Endcase),
        keyword_with_optional_bracket<K::Nexttime, PV::Nexttime, PV::NexttimeIndexed, constant_expression_parser,
                                      kPrefixPower>,
        keyword_with_optional_bracket<K::SNexttime, PV::SNexttime, PV::SNexttimeIndexed, constant_expression_parser,
                                      kPrefixPower>,
        keyword_with_optional_bracket<K::Always, PV::Always, PV::AlwaysRanged,
                                      cycle_delay_const_range_expression_parser, kLowPower>,
        node(PV::SAlways, K::SAlways, bracketed(constant_range_parser), arg(property_expr_bp_parser, kLowPower)),
        node(PV::Eventually, K::Eventually, bracketed(constant_range_parser), arg(property_expr_bp_parser, kLowPower)),
        keyword_with_optional_bracket<K::SEventually, PV::SEventually, PV::SEventuallyRanged,
                                      cycle_delay_const_range_expression_parser, kLowPower>,
        node(PV::AcceptOn, K::AcceptOn, parenthesised(expression_or_dist_once),
             arg(property_expr_bp_parser, kLowPower)),
        node(PV::RejectOn, K::RejectOn, parenthesised(expression_or_dist_once),
             arg(property_expr_bp_parser, kLowPower)),
        node(PV::SyncAcceptOn, K::SyncAcceptOn, parenthesised(expression_or_dist_once),
             arg(property_expr_bp_parser, kLowPower)),
        node(PV::SyncRejectOn, K::SyncRejectOn, parenthesised(expression_or_dist_once),
             arg(property_expr_bp_parser, kLowPower)),
        node(PV::PropertyInstance, property_instance_parser),
        node(PV::Clocked, clocking_event_parser, property_expr_parser));

}  // namespace

// The engine: one operand, then the infix property operators while they bind
// at least as tightly as `min_bp`. A missing or refused operator ends the
// expression silently; a failing right operand fails the whole expression.
Result<Piece> property_expr_bp_parser(TokenStream& s, BindingPower min_bp) {
  return memoized(s, kPropertyExpr, min_bp, [min_bp](TokenStream& s) -> Result<Piece> {
    TARV_TRY(first, basic_property_expr_parser(s, min_bp));
    Piece lhs = first;
    for (;;) {
      const InfixOperator* op = infix_operator(s);
      if (!op || min_bp > op->left) return lhs;
      TARV_TRY(next, extend(s, op->variant, lhs, op->token, arg(property_expr_bp_parser, op->right)));
      lhs = next;
    }
  });
}

TARV_RULE(property_expr, arg(property_expr_bp_parser, 0))

// The nineteen operand forms; only the first sees `min_bp`. A name, or a name
// with arguments that the expression rules read as a call, is a sequence. A
// clocking event before a sequence belongs to the sequence; the last form
// takes it when a property that is no sequence follows.
Result<Piece> basic_property_expr_parser(TokenStream& s, BindingPower min_bp) {
  return combinators::alt(s, [min_bp](TokenStream& s) { return sequence_form(s, min_bp); }, kKeywordForms);
}

// --- property spec and case items

// [clocking_event] [`disable` `iff` `(` expression_or_dist `)`] property_expr.
// Neither optional part makes the property spec fail; a broken disable clause is
// absent, and the property then meets `disable`.
TARV_RULE(property_spec,
          node(NodeKind::PropertySpec, opt(clocking_event_parser), parts::disable_iff_clause, property_expr_parser))

// The default form is tried first.
TARV_RULE(property_case_item,
          alt(node(PropertyCaseItemVariant::Default, K::Default, opt(K::Colon), property_expr_parser, K::SColon),
              node(PropertyCaseItemVariant::Expression, expression_or_dist_once,
                   many(K::Comma, expression_or_dist_once), K::Colon, property_expr_parser, K::SColon)))

}  // namespace tarv_parser::parser::declarations::assertion_declarations
