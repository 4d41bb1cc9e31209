// Net and variable left-side values (A.8.5): the targets of assignments.
#pragma once
#include "tarv_parser/parser/token_stream.hpp"

namespace tarv_parser::parser::expressions::expression_left_side_values {

Result<Piece> net_lvalue_parser(TokenStream& s);
Result<Piece> variable_lvalue_parser(TokenStream& s);
Result<Piece> nonrange_variable_lvalue_parser(TokenStream& s);
Result<Piece> implicit_class_handle_or_package_scope_parser(TokenStream& s);

// Zero or more (`sep` element) pairs: the list's piece; never backtracks.
Result<Piece> repeat_token_net_lvalue(TokenStream& s, TokenKind sep);
Result<Piece> repeat_token_variable_lvalue(TokenStream& s, TokenKind sep);

}  // namespace tarv_parser::parser::expressions::expression_left_side_values
