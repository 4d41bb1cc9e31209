// Sequence expressions (A.2.10): the binding-power engine, its non-infix
// operand forms and match items, cycle delays, and the repetitions that may
// follow an expression or a parenthesised sequence.
//
// The engine reads one operand (the `throughout` form, else a basic form) and
// then takes infix operators while they bind at least as tightly as the
// caller asks. A property calls it with `strict` unset: an `and` or `or` whose
// right side is no sequence is then handed back for the property level to
// take. Every engine call is remembered by position, power and strictness, so
// the property level's retries and nested parentheses cost linear time.
#include "assertion_parts.hpp"

namespace tarv_parser::parser::declarations::assertion_declarations {

using namespace tarv_parser::parser::grammar;

namespace {

using parts::expression_or_dist_once;
using SV = SequenceExprVariant;

inline constexpr MemoRule kSequenceExpr{"sequence expression"};

// A cycle delay binds tighter than every keyword operator on both sides: it
// is taken at any power and its right operand is read at this one.
constexpr BindingPower kDelayRightPower = 200;
// The right operand of `throughout` takes `##` but no keyword operator.
constexpr BindingPower kThroughoutRightPower = 20;

struct KeywordOperator {
  TokenKind token;
  BindingPower left;   // taken while the caller's minimum is at most this
  BindingPower right;  // its right operand is read at this power
  SV variant;
};

// Tightest first; a right power one above the left groups to the left.
constexpr KeywordOperator kKeywordOperators[] = {
    {K::Within, 17, 18, SV::Within},
    {K::Intersect, 15, 16, SV::Intersect},
    {K::And, 11, 12, SV::And},
    {K::Or, 9, 10, SV::Or},
};

const KeywordOperator* keyword_operator(const TokenStream& s) {
  const ParserToken* next = s.peek();
  if (!next) return nullptr;
  for (const KeywordOperator& op : kKeywordOperators)
    if (next->kind == op.token) return &op;
  return nullptr;
}

// {cycle_delay_range sequence_expr}: the pairs after a delay and its operand.
constexpr auto kDelayChain = many(cycle_delay_range_parser, sequence_expr_parser);

// `##`, `first_match` and `@` start no expression, and the form they lead
// takes them: an expression read there could only fail at that token, an
// error never the furthest one.
bool starts_keyword_led_form(const TokenStream& s) {
  const ParserToken* next = s.peek();
  if (!next) return false;
  const TokenKind k = next->kind;
  return k == K::PoundPound || k == K::FirstMatch || k == K::At;
}

Result<Piece> operand_expression(TokenStream& s) {
  if (starts_keyword_led_form(s)) return backtrack_here(s);
  return expression_or_dist_once(s);
}

// expression_or_dist `throughout` sequence_expr.
Result<Piece> throughout_form(TokenStream& s, bool strict) {
  TARV_TRY(e, operand_expression(s));
  TARV_TRY(kw, utils::token(s, K::Throughout));
  TARV_TRY(r, sequence_expr_bp_parser(s, kThroughoutRightPower, strict));
  return build(s, SV::Throughout, e, Piece(kw), r);
}

Result<Piece> sequence_expr_body(TokenStream& s, BindingPower min_bp, bool strict) {
  TARV_TRY(first, combinators::alt(
                      s, [strict](TokenStream& s) { return throughout_form(s, strict); }, basic_sequence_expr_parser));
  Piece lhs = first;
  for (;;) {
    const Checkpoint before_operator = s.checkpoint();

    // A cycle delay: its right operand at 200 has already taken every delay
    // after it, so the chain that follows stays empty (its miss is noted).
    auto delay = cycle_delay_range_parser(s);
    if (delay.ok()) {
      TARV_TRY(right, sequence_expr_bp_parser(s, kDelayRightPower, true));
      TARV_TRY(chain, kDelayChain(s));
      lhs = build(s, SV::InfixDelay, lhs, delay.value(), right, chain);
      continue;
    }
    // A Cut is a fault below and is never swallowed; a Backtrack only says
    // that no delay follows.
    if (delay.failure().is_cut()) return std::move(delay).take_failure();
    s.rewind(before_operator);

    // A keyword operator, or the end of this sequence: an operator that is
    // missing or binds too loosely is neither returned nor noted.
    const KeywordOperator* op = keyword_operator(s);
    if (!op || min_bp > op->left) return lhs;
    TARV_TRY(kw, utils::token(s, op->token));
    auto right = sequence_expr_bp_parser(s, op->right, strict);
    if (!right.ok()) {
      ParseFailure f = std::move(right).take_failure();
      // Not strict: an `and`/`or` without a sequence after it is left for the
      // property level. Only a recoverable failure is given back.
      const bool give_back = !strict && f.is_backtrack() && (op->variant == SV::And || op->variant == SV::Or);
      if (!give_back) return f;
      s.rewind(before_operator);
      return lhs;
    }
    lhs = build(s, op->variant, lhs, Piece(kw), right.value());
  }
}

}  // namespace

Result<Piece> sequence_expr_bp_parser(TokenStream& s, BindingPower min_bp, bool strict) {
  const std::uint32_t key = min_bp | (strict ? 0x100u : 0u);
  return memoized(s, kSequenceExpr, key,
                  [min_bp, strict](TokenStream& s) { return sequence_expr_body(s, min_bp, strict); });
}

Result<Piece> sequence_expr_parser(TokenStream& s) { return sequence_expr_bp_parser(s, 0, true); }

// Everything a sequence expression's loop takes: its operands and operators, and itself again.
constexpr auto kSequenceExprTakes =
    seq(expression_or_dist_once, K::Throughout, basic_sequence_expr_parser, cycle_delay_range_parser, K::Within,
        K::Intersect, K::And, K::Or, sequence_expr_parser);
TARV_FIRST_TAKES(operand_expression, false, expression_or_dist_once, expression_or_dist_once)
TARV_FIRST_TAKES(sequence_expr_bp_parser, false, alt(expression_or_dist_once, basic_sequence_expr_parser),
                 kSequenceExprTakes)
TARV_MEMO_LIKE(kSequenceExpr, sequence_expr_bp_parser)
TARV_FIRST_TAKES(sequence_expr_parser, false, alt(expression_or_dist_once, basic_sequence_expr_parser),
                 kSequenceExprTakes)

// The non-infix forms, in try order. The expression form comes before the
// parenthesised one, so `(a)` is an expression; a name with arguments is read
// as a call, which is how sequence instances appear inside sequences.
TARV_RULE(basic_sequence_expr,
          alt(node(SV::LeadingDelay, cycle_delay_range_parser, sequence_expr_parser,
                   many(cycle_delay_range_parser, sequence_expr_parser)),
              node(SV::ExpressionOrDist, operand_expression, opt(boolean_abbrev_parser)),
              node(SV::Paren, K::Paren, sequence_expr_parser, many(K::Comma, sequence_match_item_parser),
                   K::EParen, opt(sequence_abbrev_parser)),
              node(SV::FirstMatch, K::FirstMatch, K::Paren, sequence_expr_parser,
                   many(K::Comma, sequence_match_item_parser), K::EParen),
              node(SV::Clocked, clocking_event_parser, sequence_expr_parser)))

TARV_RULE(sequence_match_item,
          alt(node(SequenceMatchItemVariant::OperatorAssignment, operator_assignment_parser),
              node(SequenceMatchItemVariant::IncOrDecExpression, inc_or_dec_expression_parser),
              node(SequenceMatchItemVariant::SubroutineCall, subroutine_call_parser)))

// --- cycle delays and constant ranges

// A bracket never starts a constant primary, so `##[` always reaches the
// bracketed forms; `##[*]` and `##[+]` come after the range has failed.
TARV_RULE(cycle_delay_range,
          alt(node(CycleDelayRangeVariant::Primary, K::PoundPound, constant_primary_parser),
              node(CycleDelayRangeVariant::Range, K::PoundPound, K::Bracket,
                   cycle_delay_const_range_expression_parser, K::EBracket),
              node(CycleDelayRangeVariant::Star, K::PoundPound, K::Bracket, K::Star, K::EBracket),
              node(CycleDelayRangeVariant::Plus, K::PoundPound, K::Bracket, K::Plus, K::EBracket)))

// `$` is no constant expression: `1:$` fails the bounded form at `$` and is
// read again by the unbounded one.
TARV_RULE(cycle_delay_const_range_expression,
          alt(node(CycleDelayConstRangeExpressionVariant::Bounded, constant_expression_parser, K::Colon,
                   constant_expression_parser),
              node(CycleDelayConstRangeExpressionVariant::Unbounded, constant_expression_parser, K::Colon,
                   K::Dollar)))

// --- repetitions

TARV_RULE(boolean_abbrev,
          alt(node(BooleanAbbrevVariant::Consecutive, consecutive_repetition_parser),
              node(BooleanAbbrevVariant::Nonconsecutive, nonconsecutive_repetition_parser),
              node(BooleanAbbrevVariant::Goto, goto_repetition_parser)))

TARV_RULE(sequence_abbrev, node(NodeKind::SequenceAbbrev, consecutive_repetition_parser))

TARV_RULE(consecutive_repetition,
          alt(node(ConsecutiveRepetitionVariant::ConstOrRange, K::Bracket, K::Star, const_or_range_expression_parser,
                   K::EBracket),
              node(ConsecutiveRepetitionVariant::Star, K::Bracket, K::Star, K::EBracket),
              node(ConsecutiveRepetitionVariant::Plus, K::Bracket, K::Plus, K::EBracket)))

TARV_RULE(nonconsecutive_repetition,
          node(NodeKind::NonconsecutiveRepetition, K::Bracket, K::Eq, const_or_range_expression_parser, K::EBracket))

TARV_RULE(goto_repetition,
          node(NodeKind::GotoRepetition, K::Bracket, K::MinusGt, const_or_range_expression_parser, K::EBracket))

// The range is tried first, so that a range is never cut short to its lower
// bound; a single count is then read a second time as a constant expression.
TARV_RULE(const_or_range_expression,
          alt(node(ConstOrRangeExpressionVariant::CycleDelayConstRangeExpression,
                   cycle_delay_const_range_expression_parser),
              node(ConstOrRangeExpressionVariant::ConstantExpression, constant_expression_parser)))

}  // namespace tarv_parser::parser::declarations::assertion_declarations
