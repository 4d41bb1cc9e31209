// The string literal rule of A.8.8.
#pragma once
#include "tarv_parser/parser/token_stream.hpp"

namespace tarv_parser::parser::expressions::strings {

Result<Piece> string_literal_parser(TokenStream& s);

}  // namespace tarv_parser::parser::expressions::strings
