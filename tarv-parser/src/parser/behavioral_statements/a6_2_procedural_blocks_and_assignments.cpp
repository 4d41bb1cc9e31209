// Procedural blocks (initial, always, final) and the procedural assignments:
// blocking, nonblocking, operator and procedural continuous assignments.
// None of these rules takes the closing `;`: the statement dispatcher does.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::behavioral_statements::procedural_blocks_and_assignments {


TARV_RULE(initial_construct, node(NodeKind::InitialConstruct, K::Initial, statement_or_null_parser))

TARV_RULE(always_construct, node(NodeKind::AlwaysConstruct, always_keyword_parser, statement_parser))

TARV_RULE(always_keyword,
          keywords(AlwaysKeywordVariant{}, K::Always, K::AlwaysComb, K::AlwaysLatch, K::AlwaysFf))

TARV_RULE(final_construct, node(NodeKind::FinalConstruct, K::Final, function_statement_parser))

// Tried in an order of its own: the `new` forms first, then an assignment
// with an intra-assignment control, which needs the control, so that a plain
// `a = b` falls through to the operator assignment. The fast pass first looks
// for the `=` and what must follow it.
TARV_RULE(blocking_assignment,
          alt(node(BlockingAssignmentVariant::DynamicArrayNew, fast_needs_ahead_then(K::Eq, K::New),
                   nonrange_variable_lvalue_parser, K::Eq, dynamic_array_new_parser),
              // A class scope may stand before its `new`.
              node(BlockingAssignmentVariant::ClassNew,
                   fast_needs_ahead_then_scope(K::Eq, K::New, K::SimpleIdentifier, K::EscapedIdentifier, K::DollarUnit),
                   opt(implicit_class_handle_or_class_scope_or_package_scope_parser),
                   hierarchical_variable_identifier_parser, select_parser, K::Eq, class_new_parser),
              node(BlockingAssignmentVariant::DelayOrEventControl,
                   fast_needs_ahead_then(K::Eq, K::Pound, K::At, K::Repeat), variable_lvalue_parser, K::Eq,
                   delay_or_event_control_parser, expression_parser),
              node(BlockingAssignmentVariant::OperatorAssignment, operator_assignment_parser),
              node(BlockingAssignmentVariant::IncOrDecExpression, inc_or_dec_expression_parser)))

TARV_RULE(operator_assignment,
          node(NodeKind::OperatorAssignment, fast_needs_assignment(), variable_lvalue_parser,
               assignment_operator_parser, expression_parser))

TARV_RULE(assignment_operator,
          keywords(AssignmentOperatorVariant{}, K::Eq, K::PlusEq, K::MinusEq, K::StarEq, K::SlashEq,
                   K::PercentEq, K::AmpEq, K::PipeEq, K::CaretEq, K::LtLtEq, K::GtGtEq, K::LtLtLtEq,
                   K::GtGtGtEq))

TARV_RULE(nonblocking_assignment,
          node(NodeKind::NonblockingAssignment, variable_lvalue_parser, K::LtEq,
               opt(delay_or_event_control_parser), expression_parser))

// The variable form of `force` and `release` is tried first; the net form
// only when it backtracks.
TARV_RULE(procedural_continuous_assignment,
          alt(node(ProceduralContinuousAssignmentVariant::Assign, K::Assign, variable_assignment_parser),
              node(ProceduralContinuousAssignmentVariant::Deassign, K::Deassign, variable_lvalue_parser),
              node(ProceduralContinuousAssignmentVariant::ForceVariable, K::Force, variable_assignment_parser),
              node(ProceduralContinuousAssignmentVariant::ForceNet, K::Force, net_assignment_parser),
              node(ProceduralContinuousAssignmentVariant::ReleaseVariable, K::Release, variable_lvalue_parser),
              node(ProceduralContinuousAssignmentVariant::ReleaseNet, K::Release, net_lvalue_parser)))

TARV_RULE(variable_assignment,
          node(NodeKind::VariableAssignment, variable_lvalue_parser, K::Eq, expression_parser))

TARV_RULE(implicit_class_handle_or_class_scope_or_package_scope,
          seq(fast_after_identifier(K::ColonColon, K::Pound), alt(node(ImplicitClassHandleOrClassScopeOrPackageScopeVariant::ImplicitClassHandle,
                   implicit_class_handle_parser, K::Period),
              node(ImplicitClassHandleOrClassScopeOrPackageScopeVariant::ClassScope, class_scope_parser),
              node(ImplicitClassHandleOrClassScopeOrPackageScopeVariant::PackageScope, package_scope_parser))))

}  // namespace tarv_parser::parser::behavioral_statements::procedural_blocks_and_assignments
