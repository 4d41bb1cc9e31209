// Statements: the optional label and attribute instances, then the statement
// dispatcher, which tries every statement kind in a fixed order from the
// statement's first token and keeps the first that parses.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::behavioral_statements::statements {


namespace {
// A statement is parsed again at the same position by the action block (a
// pass statement without `else`) and by an `else` part that re-reads a failed
// `else if` arm: remembering it keeps nesting linear.
inline constexpr MemoRule kStatement{"statement"};
}  // namespace

TARV_RULE(statement_or_null,
          alt(node(StatementOrNullVariant::Statement, statement_parser),
              node(StatementOrNullVariant::Null, attribute_instance_vec_parser, K::SColon)))

// The label is one name: the fast pass skips it at once where no `:` follows.
TARV_RULE(optional_statement_label, opt(fast_peek(1, K::Colon), block_identifier_parser, K::Colon))

TARV_RULE(statement,
          memo(kStatement, node(NodeKind::Statement, optional_statement_label_parser, attribute_instance_vec_parser,
                                statement_item_parser)))

TARV_RULE(statement_item,
          alt(node(StatementItemVariant::BlockingAssignment, blocking_assignment_parser, K::SColon),
              node(StatementItemVariant::NonblockingAssignment, nonblocking_assignment_parser, K::SColon),
              node(StatementItemVariant::ProceduralContinuousAssignment, procedural_continuous_assignment_parser,
                   K::SColon),
              node(StatementItemVariant::CaseStatement, case_statement_parser),
              node(StatementItemVariant::ConditionalStatement, conditional_statement_parser),
              node(StatementItemVariant::SubroutineCallStatement, subroutine_call_statement_parser),
              node(StatementItemVariant::DisableStatement, disable_statement_parser),
              node(StatementItemVariant::EventTrigger, event_trigger_parser),
              node(StatementItemVariant::LoopStatement, loop_statement_parser),
              node(StatementItemVariant::JumpStatement, jump_statement_parser),
              node(StatementItemVariant::ParBlock, par_block_parser),
              node(StatementItemVariant::ProceduralTimingControlStatement,
                   procedural_timing_control_statement_parser),
              node(StatementItemVariant::SeqBlock, seq_block_parser),
              node(StatementItemVariant::WaitStatement, wait_statement_parser),
              node(StatementItemVariant::ProceduralAssertionStatement, procedural_assertion_statement_parser),
              node(StatementItemVariant::ClockingDrive, clocking_drive_parser, K::SColon),
              node(StatementItemVariant::RandsequenceStatement, randsequence_statement_parser),
              node(StatementItemVariant::RandcaseStatement, randcase_statement_parser),
              node(StatementItemVariant::ExpectPropertyStatement, expect_property_statement_parser)))

TARV_RULE(function_statement, node(NodeKind::FunctionStatement, statement_parser))

TARV_RULE(function_statement_or_null,
          alt(node(FunctionStatementOrNullVariant::FunctionStatement, function_statement_parser),
              node(FunctionStatementOrNullVariant::Null, attribute_instance_vec_parser, K::SColon)))

}  // namespace tarv_parser::parser::behavioral_statements::statements
