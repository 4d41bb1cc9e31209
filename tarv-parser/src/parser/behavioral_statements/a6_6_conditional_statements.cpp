// Conditional statements. An `else if` chain is flat: each arm is one element
// of the statement's list, and only an `else` not followed by a complete
// `if` arm becomes the else part.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::behavioral_statements::conditional_statements {

using namespace tarv_parser::parser::grammar;

namespace {
// The predicate's operands stop before `matches`, `&&&`, `?` and the
// implications: the power of `||`.
constexpr std::uint32_t kPredicatePower = 9;
}  // namespace

TARV_RULE(conditional_statement,
          node(NodeKind::ConditionalStatement, opt(unique_priority_parser), K::If, K::Paren, cond_predicate_parser,
               K::EParen, statement_or_null_parser,
               many(K::Else, K::If, K::Paren, cond_predicate_parser, K::EParen, statement_or_null_parser),
               opt(K::Else, statement_or_null_parser)))

TARV_RULE(unique_priority, keywords(UniquePriorityVariant{}, K::Unique, K::Unique0, K::Priority))

TARV_RULE(cond_predicate,
          node(NodeKind::CondPredicate, expression_or_cond_pattern_parser,
               many(K::AmpAmpAmp, expression_or_cond_pattern_parser)))

// An expression, then an optional `matches` pattern tail: with the tail the
// expression becomes the first part of a cond pattern.
TARV_RULE(expression_or_cond_pattern, [](TokenStream& s) -> Result<Piece> {
  TARV_TRY(e, expression_bp_parser(s, kPredicatePower));
  const Checkpoint cp = s.checkpoint();
  // The cond pattern starts with the expression already parsed.
  NodeBuilder cond(s, e);
  std::optional<ParseFailure> failed;
  auto m = token(s, K::Matches);
  if (m.ok()) {
    cond.add(m.value());
    auto pattern = pattern_bp_parser(s, kPredicatePower);
    if (pattern.ok()) {
      cond.add(pattern.value());
      const Piece cp_node = cond.finish(NodeKind::CondPattern);
      return NodeBuilder(s, cp_node).finish(NodeKind::ExpressionOrCondPattern,
                                            ExpressionOrCondPatternVariant::CondPattern);
    }
    failed.emplace(std::move(pattern).take_failure());
  } else {
    failed.emplace(std::move(m).take_failure());
  }
  if (!failed->is_backtrack()) return std::move(*failed);
  s.rewind(cp);
  s.note(std::move(*failed));
  return NodeBuilder(s, e).finish(NodeKind::ExpressionOrCondPattern, ExpressionOrCondPatternVariant::Expression);
})

}  // namespace tarv_parser::parser::behavioral_statements::conditional_statements
