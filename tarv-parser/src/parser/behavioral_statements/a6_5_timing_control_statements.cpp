// Timing controls and the statements they guard, clocking events and event
// expressions, and the jump, wait, event-trigger and disable statements.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::behavioral_statements::timing_control_statements {


namespace {
// Every alternative of an event expression starts with the same basic event
// expression, and its parenthesised form holds a whole event expression:
// remembering it keeps nested parentheses linear.
inline constexpr MemoRule kBasicEventExpression{"event expression"};

// `@` followed by a name: a package scope decides the form. With a scope an
// identifier must follow (no fallback); without one, the scope's failure is
// noted and a hierarchical name is required.
Result<Piece> clocking_event_name(TokenStream& s) {
  TARV_TRY(at, utils::token(s, K::At));
  const Checkpoint cp = s.checkpoint();
  auto scope = package_scope_parser(s);
  if (scope.ok()) {
    TARV_TRY(id, identifier_parser(s));
    const Piece ps = build(s, NodeKind::PsIdentifier, scope.value(), id);
    return build(s, ClockingEventVariant::PsIdentifier, Piece(at), ps);
  }
  ParseFailure f = std::move(scope).take_failure();
  if (!f.is_backtrack()) return f;
  s.rewind(cp);
  s.note(std::move(f));
  TARV_TRY(name, hierarchical_identifier_parser(s));
  return build(s, ClockingEventVariant::HierarchicalIdentifier, Piece(at), name);
}
}  // namespace

TARV_RULE(delay_control,
          alt(node(DelayControlVariant::DelayValue, K::Pound, delay_value_parser),
              node(DelayControlVariant::MintypmaxExpression, K::Pound, K::Paren, mintypmax_expression_parser, K::EParen)))

// `@(*)` arrives as four tokens; the starred forms are tried before the
// clocking event so that `(*` never reaches the event expression.
TARV_RULE(event_control,
          alt(node(EventControlVariant::AtParenStar, K::At, K::Paren, K::Star, K::EParen),
              node(EventControlVariant::AtStar, K::At, K::Star),
              node(EventControlVariant::ClockingEvent, clocking_event_parser)))

TARV_RULE(delay_or_event_control,
          alt(node(DelayOrEventControlVariant::Repeat, K::Repeat, K::Paren, expression_parser, K::EParen,
                   event_control_parser),
              node(DelayOrEventControlVariant::DelayControl, delay_control_parser),
              node(DelayOrEventControlVariant::EventControl, event_control_parser)))

TARV_RULE(procedural_timing_control,
          alt(node(ProceduralTimingControlVariant::DelayControl, delay_control_parser),
              node(ProceduralTimingControlVariant::EventControl, event_control_parser),
              node(ProceduralTimingControlVariant::CycleDelay, cycle_delay_parser)))

TARV_RULE(procedural_timing_control_statement,
          node(NodeKind::ProceduralTimingControlStatement, procedural_timing_control_parser,
               statement_or_null_parser))

TARV_RULE(clocking_event,
          alt(node(ClockingEventVariant::EventExpression, K::At, K::Paren, event_expression_parser, K::EParen),
              starts_like(K::At, clocking_event_name,
                          seq(K::At, package_scope_parser, identifier_parser, hierarchical_identifier_parser))))

// Right-recursive: the left operand of `or` and `,` is one basic event
// expression, the right operand the whole rest.
TARV_RULE(event_expression,
          alt(node(EventExpressionVariant::Or, basic_event_expression_parser, K::Or, event_expression_parser),
              node(EventExpressionVariant::Comma, basic_event_expression_parser, K::Comma,
                   event_expression_parser),
              basic_event_expression_parser))

TARV_RULE(basic_event_expression,
          memo(kBasicEventExpression,
               alt(node(EventExpressionVariant::Parenthesised, K::Paren, event_expression_parser, K::EParen),
                   node(EventExpressionVariant::Expression, opt(edge_identifier_parser), expression_parser,
                        opt(K::Iff, expression_parser)),
                   node(EventExpressionVariant::SequenceInstance, sequence_instance_parser,
                        opt(K::Iff, expression_parser)))))

TARV_RULE(jump_statement,
          alt(node(JumpStatementVariant::Return, K::Return, opt(expression_parser), K::SColon),
              node(JumpStatementVariant::Break, K::Break, K::SColon),
              node(JumpStatementVariant::Continue, K::Continue, K::SColon)))

// `wait fork` before the conditional form; both share `wait`.
TARV_RULE(wait_statement,
          alt(node(WaitStatementVariant::WaitFork, K::Wait, K::Fork, K::SColon),
              node(WaitStatementVariant::Wait, K::Wait, K::Paren, expression_parser, K::EParen,
                   statement_or_null_parser),
              node(WaitStatementVariant::WaitOrder, K::WaitOrder, K::Paren, hierarchical_identifier_parser,
                   many(K::Comma, hierarchical_identifier_parser), K::EParen, action_block_parser)))

TARV_RULE(event_trigger,
          alt(node(EventTriggerVariant::Trigger, K::MinusGt, hierarchical_event_identifier_parser,
                   nonrange_select_parser, K::SColon),
              node(EventTriggerVariant::NonblockingTrigger, K::MinusGtGt, opt(delay_or_event_control_parser),
                   hierarchical_event_identifier_parser, nonrange_select_parser, K::SColon)))

// The task and block forms read the same names, so every named disable is
// the task form; the block form is never reached.
TARV_RULE(disable_statement,
          alt(node(DisableStatementVariant::HierarchicalTaskIdentifier, K::Disable, hierarchical_task_identifier_parser, K::SColon),
              node(DisableStatementVariant::HierarchicalBlockIdentifier, K::Disable, hierarchical_block_identifier_parser, K::SColon),
              node(DisableStatementVariant::Fork, K::Disable, K::Fork, K::SColon)))

}  // namespace tarv_parser::parser::behavioral_statements::timing_control_statements
