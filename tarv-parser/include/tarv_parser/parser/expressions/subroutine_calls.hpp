// Subroutine calls (A.8.2): task, function, system, method and randomize
// calls, their argument lists, and the method-call root's restricted forms.
#pragma once
#include "tarv_parser/parser/token_stream.hpp"

namespace tarv_parser::parser::expressions::subroutine_calls {

Result<Piece> subroutine_call_parser(TokenStream& s);
Result<Piece> function_subroutine_call_parser(TokenStream& s);
Result<Piece> constant_function_call_parser(TokenStream& s);
Result<Piece> tf_call_parser(TokenStream& s);
Result<Piece> system_tf_call_parser(TokenStream& s);

Result<Piece> list_of_arguments_parser(TokenStream& s);
// `open` list_of_arguments `close`, or nothing (rewound, noted).
Result<Piece> optional_parenthesized_arguments(TokenStream& s, TokenKind open, TokenKind close);
// `t` expression, or nothing (rewound, noted).
Result<Piece> optional_token_expression(TokenStream& s, TokenKind t);
// Succeeds, consuming nothing, unless the next token is `t`.
Result<Unit> peek_not_token(TokenStream& s, TokenKind t);

Result<Piece> randomize_call_parser(TokenStream& s);
Result<Piece> variable_identifier_list_parser(TokenStream& s);
Result<Piece> identifier_list_parser(TokenStream& s);

Result<Piece> method_call_parser(TokenStream& s);
Result<Piece> method_call_root_parser(TokenStream& s);
Result<Piece> primary_parser_method_root(TokenStream& s);
Result<Piece> method_call_body_parser(TokenStream& s);
Result<Piece> built_in_method_call_parser(TokenStream& s);
Result<Piece> array_manipulation_call_parser(TokenStream& s);
Result<Piece> array_method_name_parser(TokenStream& s);

Result<Piece> hierarchical_identifier_parser_method_root(TokenStream& s);
Result<Piece> select_parser_method_root(TokenStream& s);

}  // namespace tarv_parser::parser::expressions::subroutine_calls
