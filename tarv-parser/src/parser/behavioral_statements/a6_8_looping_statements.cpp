// Loop statements: forever, repeat, while, for, do-while and foreach.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::behavioral_statements::looping_statements {


// Each form opens with its own keyword, so at most one alternative gets past its first token. In
// the `for` header all three parts are optional but both `;` are required, so `for (;;)` parses
// with three empty parts. In `do x = 1; while (x < 4);` the first `;` belongs to the body and the
// last one closes the loop. The `foreach` array name has to stop before the `[`, which this rule
// matches itself; `loop_variables` accepts nothing at all, so `a[]` passes. Only `foreach` takes
// `statement_parser` for its body, which leaves out the null form the other loops accept.
TARV_RULE(loop_statement,
          alt(node(LoopStatementVariant::Forever, K::Forever, statement_or_null_parser),
              node(LoopStatementVariant::Repeat, K::Repeat, K::Paren, expression_parser, K::EParen,
                   statement_or_null_parser),
              node(LoopStatementVariant::While, K::While, K::Paren, expression_parser, K::EParen,
                   statement_or_null_parser),
              node(LoopStatementVariant::For, K::For, K::Paren, opt(for_initialization_parser), K::SColon,
                   opt(expression_parser), K::SColon, opt(for_step_parser), K::EParen, statement_or_null_parser),
              node(LoopStatementVariant::Do, K::Do, statement_or_null_parser, K::While, K::Paren,
                   expression_parser, K::EParen, K::SColon),
              node(LoopStatementVariant::Foreach, K::Foreach, K::Paren, ps_or_hierarchical_array_identifier_parser,
                   K::Bracket, loop_variables_parser, K::EBracket, K::EParen, statement_parser)))

// A list of assignments first; a declaration (`int i = 0`, or `T i = 0`
// where `T` first reads as a variable) only when that fails.
TARV_RULE(for_initialization,
          alt(node(ForInitializationVariant::ListOfVariableAssignments, list_of_variable_assignments_parser),
              node(ForInitializationVariant::ForVariableDeclaration, for_variable_declaration_parser,
                   many(K::Comma, for_variable_declaration_parser))))

TARV_RULE(for_variable_declaration,
          node(NodeKind::ForVariableDeclaration, opt(K::Var), data_type_parser, variable_identifier_parser, K::Eq,
               expression_parser, many(K::Comma, variable_identifier_parser, K::Eq, expression_parser)))

TARV_RULE(for_step, node(NodeKind::ForStep, sep_list(for_step_assignment_parser, K::Comma)))

TARV_RULE(for_step_assignment,
          alt(node(ForStepAssignmentVariant::OperatorAssignment, operator_assignment_parser),
              node(ForStepAssignmentVariant::IncOrDecExpression, inc_or_dec_expression_parser),
              node(ForStepAssignmentVariant::FunctionSubroutineCall, function_subroutine_call_parser)))

// Never fails: every slot is optional and every comma is kept.
TARV_RULE(loop_variables,
          node(NodeKind::LoopVariables, opt(index_variable_identifier_parser),
               many(K::Comma, opt(index_variable_identifier_parser))))

}  // namespace tarv_parser::parser::behavioral_statements::looping_statements
