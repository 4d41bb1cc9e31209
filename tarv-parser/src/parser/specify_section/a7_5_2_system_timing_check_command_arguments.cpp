// The arguments of the system timing checks: each wraps one event, expression
// or identifier; the delayed terminals may add a bracketed value.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::specify_section::system_timing_checks::system_timing_check_command_arguments {

namespace {

// identifier [ `[` constant_mintypmax_expression `]` ]: the bracket part is
// optional (its failure noted), and its presence picks the variant, so the
// identifier is read once.
template <class V>
Result<Piece> delayed_terminal(TokenStream& s) {
  TARV_TRY(id, terminal_identifier_parser(s));
  TARV_TRY(select, combinators::opt_note(s, seq(K::Bracket, constant_mintypmax_expression_parser, K::EBracket)));
  if (!select) return build(s, V::TerminalIdentifier, id);
  return build(s, V::ConstantMintypmaxExpression, id, *select);
}

}  // namespace

TARV_RULE(reference_event, node(NodeKind::ReferenceEvent, timing_check_event_parser))
TARV_RULE(data_event, node(NodeKind::DataEvent, timing_check_event_parser))
TARV_RULE(controlled_reference_event, node(NodeKind::ControlledReferenceEvent, controlled_timing_check_event_parser))

// A limit is one expression: a min:typ:max triple stops at its first `:`.
TARV_RULE(timing_check_limit, node(NodeKind::TimingCheckLimit, expression_parser))
TARV_RULE(threshold, node(NodeKind::Threshold, constant_expression_parser))
TARV_RULE(start_edge_offset, node(NodeKind::StartEdgeOffset, mintypmax_expression_parser))
TARV_RULE(end_edge_offset, node(NodeKind::EndEdgeOffset, mintypmax_expression_parser))

TARV_RULE(notifier, node(NodeKind::Notifier, variable_identifier_parser))
TARV_RULE(event_based_flag, node(NodeKind::EventBasedFlag, constant_expression_parser))
TARV_RULE(remain_active_flag, node(NodeKind::RemainActiveFlag, constant_mintypmax_expression_parser))
TARV_RULE(timestamp_condition, node(NodeKind::TimestampCondition, mintypmax_expression_parser))
TARV_RULE(timecheck_condition, node(NodeKind::TimecheckCondition, mintypmax_expression_parser))
TARV_RULE(delayed_reference, delayed_terminal<DelayedReferenceVariant>)
TARV_RULE(delayed_data, delayed_terminal<DelayedDataVariant>)

}  // namespace tarv_parser::parser::specify_section::system_timing_checks::system_timing_check_command_arguments
