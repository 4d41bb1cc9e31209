// Rules that expressions call but that belong to grammar areas not written yet.
// Until each is written it fails as a rule matching nothing would (a Backtrack
// at the current token with no expectation); see src/parser/pending_rules.cpp.
#pragma once
#include "tarv_parser/parser/token_stream.hpp"

// The areas that have landed, so that their callers keep one include.
#include "tarv_parser/parser/expressions/concatenations.hpp"
#include "tarv_parser/parser/expressions/expression_left_side_values.hpp"
#include "tarv_parser/parser/expressions/subroutine_calls.hpp"
#include "tarv_parser/parser/general/attributes.hpp"

// Rules of later areas (data types, assignments, statements, patterns,
// assertions, let declarations, instantiations).
namespace tarv_parser::parser::pending {
Result<Piece> casting_type_parser(TokenStream& s);
Result<Piece> data_type_parser(TokenStream& s);
Result<Piece> type_reference_parser(TokenStream& s);
Result<Piece> parameter_value_assignment_parser(TokenStream& s);
Result<Piece> operator_assignment_parser(TokenStream& s);
Result<Piece> implicit_class_handle_or_class_scope_or_package_scope_parser(TokenStream& s);
Result<Piece> range_list_parser(TokenStream& s);
Result<Piece> pattern_parser(TokenStream& s);
Result<Piece> assignment_pattern_expression_parser(TokenStream& s);
Result<Piece> constant_assignment_pattern_expression_parser(TokenStream& s);
Result<Piece> sequence_method_call_parser(TokenStream& s);
Result<Piece> let_expression_parser(TokenStream& s);
Result<Piece> constraint_block_parser(TokenStream& s);
Result<Piece> clocking_event_parser(TokenStream& s);
Result<Piece> simple_type_parser(TokenStream& s);
Result<Piece> assignment_pattern_expression_type_parser(TokenStream& s);
Result<Piece> assignment_pattern_net_lvalue_parser(TokenStream& s);
Result<Piece> assignment_pattern_variable_lvalue_parser(TokenStream& s);
}  // namespace tarv_parser::parser::pending
