// Rules that expressions call but that belong to grammar areas not written yet.
// Until each is written it fails as a rule matching nothing would (a Backtrack
// at the current token with no expectation); see src/parser/pending_rules.cpp.
#pragma once
#include "tarv_parser/parser/token_stream.hpp"

namespace tarv_parser::parser::general::attributes {
Result<Piece> attribute_instance_parser(TokenStream& s);
// Zero or more attribute instances: the list's piece; never backtracks.
Result<Piece> attribute_instance_vec_parser(TokenStream& s);
}  // namespace tarv_parser::parser::general::attributes

namespace tarv_parser::parser::expressions::concatenations {
Result<Piece> concatenation_parser(TokenStream& s);
Result<Piece> constant_concatenation_parser(TokenStream& s);
Result<Piece> multiple_concatenation_parser(TokenStream& s);
Result<Piece> constant_multiple_concatenation_parser(TokenStream& s);
Result<Piece> module_path_concatenation_parser(TokenStream& s);
Result<Piece> module_path_multiple_concatenation_parser(TokenStream& s);
Result<Piece> empty_unpacked_array_concatenation_parser(TokenStream& s);
Result<Piece> streaming_concatenation_parser(TokenStream& s);
}  // namespace tarv_parser::parser::expressions::concatenations

namespace tarv_parser::parser::expressions::subroutine_calls {
Result<Piece> function_subroutine_call_parser(TokenStream& s);
Result<Piece> constant_function_call_parser(TokenStream& s);
}  // namespace tarv_parser::parser::expressions::subroutine_calls

namespace tarv_parser::parser::expressions::expression_left_side_values {
Result<Piece> variable_lvalue_parser(TokenStream& s);
}  // namespace tarv_parser::parser::expressions::expression_left_side_values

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
}  // namespace tarv_parser::parser::pending
