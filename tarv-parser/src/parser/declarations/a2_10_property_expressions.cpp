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
constexpr std::uint32_t kPrefixPower = 14;  // not, nexttime, s_nexttime
constexpr std::uint32_t kLowPower = 2;      // always, s_always, eventually, s_eventually, if, abort forms
// An implication after a sequence: taken while the caller's minimum is at
// most 4, its consequent read at 3 (so it groups to the right).
constexpr std::uint32_t kImplicationLeft = 4;
constexpr std::uint32_t kImplicationRight = 3;

struct InfixOperator {
  TokenKind token;
  std::uint32_t left;
  std::uint32_t right;
  PV variant;
};

// In try order; a right power one above the left groups to the left, one
// below to the right.
constexpr InfixOperator kInfixOperators[] = {
    {TokenKind::Or, 9, 10, PV::Or},
    {TokenKind::And, 11, 12, PV::And},
    {TokenKind::Until, 6, 5, PV::Until},
    {TokenKind::SUntil, 6, 5, PV::SUntil},
    {TokenKind::UntilWith, 6, 5, PV::UntilWith},
    {TokenKind::SUntilWith, 6, 5, PV::SUntilWith},
    {TokenKind::Implies, 6, 5, PV::Implies},
    {TokenKind::Iff, 8, 7, PV::Iff},
};

const InfixOperator* infix_operator(const TokenStream& s) {
  const SpannedToken* next = s.peek();
  if (!next) return nullptr;
  for (const InfixOperator& op : kInfixOperators)
    if (next->token.kind == op.token) return &op;
  return nullptr;
}

auto property_at(std::uint32_t power) {
  return [power](TokenStream& s) { return rules::property_expr_bp_parser(s, power); };
}

struct Implication {
  TokenKind token;
  PV variant;
};
constexpr Implication kImplications[] = {
    {TokenKind::PipeMinusGt, PV::OverlappingImplication},
    {TokenKind::PipeEqGt, PV::NonOverlappingImplication},
    {TokenKind::PoundMinusPound, PV::OverlappingFollowedBy},
    {TokenKind::PoundEqPound, PV::NonOverlappingFollowedBy},
};

// Form 0: a sequence, then optionally an implication and its consequent. The
// implication is one optional part: any Backtrack in it (no operator, an
// operator refused by power, a failing consequent) leaves the sequence alone
// and the operator in the stream, the miss noted.
Result<Piece> sequence_form(TokenStream& s, std::uint32_t min_bp) {
  TARV_TRY(seq, rules::sequence_expr_bp_parser(s, min_bp, false));
  const Checkpoint after_sequence = s.checkpoint();
  NodeBuilder b(s, seq);
  auto implication = [&](TokenStream& s) -> Result<PV> {
    TARV_TRY(m, combinators::keyword_choice(s, std::array{Token::of(kImplications[0].token),
                                                           Token::of(kImplications[1].token),
                                                           Token::of(kImplications[2].token),
                                                           Token::of(kImplications[3].token)}));
    if (min_bp > kImplicationLeft) {
      // Refused by power: a failure at the operator that expects nothing.
      s.rewind(after_sequence);
      return backtrack_here(s);
    }
    b.add(m.metadata);
    TARV_TRY(consequent, rules::property_expr_bp_parser(s, kImplicationRight));
    b.add(consequent);
    return kImplications[m.index].variant;
  };
  auto r = implication(s);
  if (r.ok()) return b.finish(NodeKind::PropertyExpr, r.value());
  ParseFailure f = std::move(r).take_failure();
  if (!f.is_backtrack()) return f;
  s.rewind(after_sequence);
  s.note(std::move(f));
  return NodeBuilder(s, seq).finish(NodeKind::PropertyExpr, PV::SequenceExpr);
}

// `[` inner `]`, the optional count or range after `nexttime`, `s_nexttime`,
// `always` and `s_eventually`: all or nothing, the miss noted.
template <Result<Piece> (*Inner)(TokenStream&)>
Result<std::optional<Piece>> optional_bracketed(TokenStream& s) {
  return combinators::opt_note(s, [](TokenStream& s) -> Result<Piece> {
    SpanAcc g(s);
    TARV_TRY(l, utils::token(s, TokenKind::Bracket));
    g.add(l);
    TARV_TRY(e, Inner(s));
    g.add(e);
    TARV_TRY(r, utils::token(s, TokenKind::EBracket));
    g.add(r);
    return g.piece();
  });
}

// Forms 7, 8, 9 and 12: a keyword, an optional bracket, the operand. The
// bracketed variant follows the plain one.
template <TokenKind Keyword, PV Plain, PV Bracketed, Result<Piece> (*Inner)(TokenStream&), std::uint32_t Power>
Result<Piece> keyword_with_optional_bracket(TokenStream& s) {
  NodeBuilder b(s);
  TARV_TRY(kw, utils::token(s, Keyword));
  b.add(kw);
  TARV_TRY(bracket, optional_bracketed<Inner>(s));
  if (bracket) b.add(*bracket);
  TARV_TRY(operand, rules::property_expr_bp_parser(s, Power));
  b.add(operand);
  return b.finish(NodeKind::PropertyExpr, bracket ? Bracketed : Plain);
}

}  // namespace

// The engine: one operand, then the infix property operators while they bind
// at least as tightly as `min_bp`. A missing or refused operator ends the
// expression silently; a failing right operand fails the whole expression.
Result<Piece> property_expr_bp_parser(TokenStream& s, std::uint32_t min_bp) {
  return memoized(s, kPropertyExpr, min_bp, [min_bp](TokenStream& s) -> Result<Piece> {
    TARV_TRY(first, rules::basic_property_expr_parser(s, min_bp));
    Piece lhs = first;
    for (;;) {
      const InfixOperator* op = infix_operator(s);
      if (!op || min_bp > op->left) return lhs;
      NodeBuilder b(s, lhs);
      TARV_TRY(kw, utils::token(s, op->token));
      b.add(kw);
      TARV_TRY(right, rules::property_expr_bp_parser(s, op->right));
      b.add(right);
      lhs = b.finish(NodeKind::PropertyExpr, op->variant);
    }
  });
}

Result<Piece> property_expr_parser(TokenStream& s) { return property_expr_bp_parser(s, 0); }

// The operand forms in the standard's order; only form 0 sees `min_bp`. A
// name, or a name with arguments that the expression rules read as a call, is
// a sequence (form 0); the property-instance form is reached only when every
// earlier form has failed. A clocking event before a sequence belongs to the
// sequence; form 18 takes it when a property that is no sequence follows.
Result<Piece> basic_property_expr_parser(TokenStream& s, std::uint32_t min_bp) {
  return combinators::alt(
      s, [min_bp](TokenStream& s) { return sequence_form(s, min_bp); },
      node(PV::Strong, K::Strong, K::Paren, sequence_expr_parser, K::EParen),
      node(PV::Weak, K::Weak, K::Paren, sequence_expr_parser, K::EParen),
      node(PV::Paren, K::Paren, property_expr_parser, K::EParen),
      node(PV::Not, K::Not, property_at(kPrefixPower)),
      // if: an `else` belongs to the innermost `if` that can read a property after it.
      node(PV::If, K::If, K::Paren, expression_or_dist_once, K::EParen, property_at(kLowPower),
           opt(K::Else, property_at(kLowPower))),
      node(PV::Case, K::Case, K::Paren, expression_or_dist_once, K::EParen, property_case_item_parser,
           many(property_case_item_parser), K::Endcase),
      keyword_with_optional_bracket<TokenKind::Nexttime, PV::Nexttime, PV::NexttimeIndexed,
                                    rules::constant_expression_parser, kPrefixPower>,
      keyword_with_optional_bracket<TokenKind::SNexttime, PV::SNexttime, PV::SNexttimeIndexed,
                                    rules::constant_expression_parser, kPrefixPower>,
      keyword_with_optional_bracket<TokenKind::Always, PV::Always, PV::AlwaysRanged,
                                    rules::cycle_delay_const_range_expression_parser, kLowPower>,
      node(PV::SAlways, K::SAlways, K::Bracket, constant_range_parser, K::EBracket, property_at(kLowPower)),
      node(PV::Eventually, K::Eventually, K::Bracket, constant_range_parser, K::EBracket,
           property_at(kLowPower)),
      keyword_with_optional_bracket<TokenKind::SEventually, PV::SEventually, PV::SEventuallyRanged,
                                    rules::cycle_delay_const_range_expression_parser, kLowPower>,
      node(PV::AcceptOn, K::AcceptOn, K::Paren, expression_or_dist_once, K::EParen, property_at(kLowPower)),
      node(PV::RejectOn, K::RejectOn, K::Paren, expression_or_dist_once, K::EParen, property_at(kLowPower)),
      node(PV::SyncAcceptOn, K::SyncAcceptOn, K::Paren, expression_or_dist_once, K::EParen,
           property_at(kLowPower)),
      node(PV::SyncRejectOn, K::SyncRejectOn, K::Paren, expression_or_dist_once, K::EParen,
           property_at(kLowPower)),
      node(PV::PropertyInstance, property_instance_parser),
      node(PV::Clocked, clocking_event_parser, property_expr_parser));
}

// --- property spec and case items

// [clocking_event] [`disable` `iff` `(` expression_or_dist `)`] property_expr.
// Neither optional part makes the spec fail; a broken disable clause is
// absent, and the property then meets `disable`.
TARV_RULE(property_spec,
          node(NodeKind::PropertySpec, opt(clocking_event_parser), parts::disable_iff_clause, property_expr_parser))

// The default form is tried first.
TARV_RULE(property_case_item,
          alt(node(PropertyCaseItemVariant::Default, K::Default, opt(K::Colon), property_expr_parser, K::SColon),
              node(PropertyCaseItemVariant::Expression, expression_or_dist_once,
                   many(K::Comma, expression_or_dist_once), K::Colon, property_expr_parser, K::SColon)))

}  // namespace tarv_parser::parser::declarations::assertion_declarations
