// Number rules of A.8.7: one number token, with the choice nodes above it.
#pragma once
#include "tarv_parser/parser/token_stream.hpp"

namespace tarv_parser::parser::expressions::numbers {

Result<Piece> number_parser(TokenStream& s);
Result<Piece> integral_number_parser(TokenStream& s);
Result<Piece> decimal_number_parser(TokenStream& s);
Result<Piece> real_number_parser(TokenStream& s);
Result<Piece> unsigned_number_parser(TokenStream& s);
Result<Piece> fixed_point_number_parser(TokenStream& s);
Result<Piece> binary_number_parser(TokenStream& s);
Result<Piece> octal_number_parser(TokenStream& s);
Result<Piece> hex_number_parser(TokenStream& s);
Result<Piece> scientific_number_parser(TokenStream& s);
Result<Piece> unbased_unsized_literal_parser(TokenStream& s);

}  // namespace tarv_parser::parser::expressions::numbers
