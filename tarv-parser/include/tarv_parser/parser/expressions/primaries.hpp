// Primary rules of A.8.4: primaries, literals, class handles and qualifiers,
// module-path primaries, selects and casts.
#pragma once
#include "tarv_parser/parser/token_stream.hpp"

namespace tarv_parser::parser::expressions::primaries {

using lexer::tokens::Token;

Result<Piece> primary_parser(TokenStream& s);
Result<Piece> constant_primary_parser(TokenStream& s);
// The constant primary without its cast alternative (the casting type's operand).
Result<Piece> constant_primary_parser_without_cast(TokenStream& s);
Result<Piece> constant_function_call_primary_parser(TokenStream& s);
Result<Piece> module_path_primary_parser(TokenStream& s);

Result<Piece> primary_literal_parser(TokenStream& s);
Result<Piece> time_literal_parser(TokenStream& s);

Result<Piece> implicit_class_handle_parser(TokenStream& s);
Result<Piece> implicit_class_handle_or_class_scope_parser(TokenStream& s);
Result<Piece> class_qualifier_parser(TokenStream& s);
Result<Piece> class_qualifier_or_package_scope_parser(TokenStream& s);

Result<Piece> select_parser(TokenStream& s);
Result<Piece> nonrange_select_parser(TokenStream& s);
Result<Piece> constant_select_parser(TokenStream& s);
Result<Piece> bit_select_parser(TokenStream& s);
Result<Piece> constant_bit_select_parser(TokenStream& s);

Result<Piece> cast_parser(TokenStream& s);
Result<Piece> constant_cast_parser(TokenStream& s);

// The first of four (or two) caller tokens that matches; none: all expected.
Result<Metadata> one_of_four_tokens(TokenStream& s, TokenKind a, TokenKind b, TokenKind c, TokenKind d);
Result<Metadata> one_of_two_tokens(TokenStream& s, TokenKind a, TokenKind b);
// Two tokens, or nothing (rewound to the first, the failure noted).
Result<Piece> optional_token_pair(TokenStream& s, TokenKind first, TokenKind second);

}  // namespace tarv_parser::parser::expressions::primaries
