// Conditional statements. An `else if` chain is flat: each arm is one element
// of the statement's list, and only an `else` not followed by a complete
// `if` arm becomes the else part.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::behavioral_statements::conditional_statements {

namespace {
// The predicate's operands stop before `matches`, `&&&`, `?` and the
// implications: the power of `||`.
constexpr BindingPower kPredicatePower = 9;
}  // namespace

TARV_RULE(conditional_statement,
          node(NodeKind::ConditionalStatement, opt(unique_priority_parser), K::If, parenthesised(cond_predicate_parser),
               statement_or_null_parser,
               many(K::Else, K::If, parenthesised(cond_predicate_parser), statement_or_null_parser),
               opt(K::Else, statement_or_null_parser)))

TARV_RULE(unique_priority, keywords(UniquePriorityVariant{}, K::Unique, K::Unique0, K::Priority))

TARV_RULE(cond_predicate,
          node(NodeKind::CondPredicate, expression_or_cond_pattern_parser,
               many(K::AmpAmpAmp, expression_or_cond_pattern_parser)))

// An expression, then an optional `matches` pattern tail; with the tail the
// expression becomes the first part of a cond pattern.
Result<Piece> expression_or_cond_pattern_parser(TokenStream& s) {
  using V = ExpressionOrCondPatternVariant;
  TARV_TRY(e, expression_bp_parser(s, kPredicatePower));
  const Checkpoint cp = s.checkpoint();
  auto cond = extend(s, NodeKind::CondPattern, e, K::Matches, arg(pattern_bp_parser, kPredicatePower));
  if (cond.ok()) return wrap(s, cond.value(), V::CondPattern);
  ParseFailure f = std::move(cond).take_failure();
  if (!f.is_backtrack()) return f;
  s.rewind(cp);
  s.note(std::move(f));
  return wrap(s, e, V::Expression);
}
TARV_FIRST_TAKES(expression_or_cond_pattern_parser, false, expression_parser,
                 seq(expression_parser, K::Matches, arg(pattern_bp_parser, 0)))

}  // namespace tarv_parser::parser::behavioral_statements::conditional_statements
