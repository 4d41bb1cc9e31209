// Concatenations (A.8.1): list, multiple and empty concatenations in their
// plain, constant and module-path flavours, and streaming concatenations.
#pragma once
#include "tarv_parser/parser/token_stream.hpp"

namespace tarv_parser::parser::expressions::concatenations {

Result<Piece> concatenation_parser(TokenStream& s);
Result<Piece> constant_concatenation_parser(TokenStream& s);
Result<Piece> module_path_concatenation_parser(TokenStream& s);
Result<Piece> multiple_concatenation_parser(TokenStream& s);
Result<Piece> constant_multiple_concatenation_parser(TokenStream& s);
Result<Piece> module_path_multiple_concatenation_parser(TokenStream& s);
Result<Piece> empty_unpacked_array_concatenation_parser(TokenStream& s);

Result<Piece> streaming_concatenation_parser(TokenStream& s);
Result<Piece> stream_operator_parser(TokenStream& s);
Result<Piece> slice_size_parser(TokenStream& s);
Result<Piece> stream_expression_parser(TokenStream& s);
Result<Piece> array_range_expression_parser(TokenStream& s);

// Zero or more (`sep` element) pairs: the list's piece; never backtracks.
Result<Piece> repeat_token_expression(TokenStream& s, TokenKind sep);
Result<Piece> repeat_token_constant_expression(TokenStream& s, TokenKind sep);
Result<Piece> repeat_token_module_path_expression(TokenStream& s, TokenKind sep);
Result<Piece> repeat_token_stream_expression(TokenStream& s, TokenKind sep);

}  // namespace tarv_parser::parser::expressions::concatenations
