// Attribute instances (A.9.1): `(*` attr_spec {, attr_spec} `*)`, and the list
// of them that stands wherever the grammar allows attributes.
#pragma once
#include "tarv_parser/parser/token_stream.hpp"

namespace tarv_parser::parser::general::attributes {

Result<Piece> attribute_instance_parser(TokenStream& s);
Result<Piece> attr_spec_parser(TokenStream& s);
// Zero or more attribute instances: the list's piece; never backtracks.
Result<Piece> attribute_instance_vec_parser(TokenStream& s);
// `t` constant_expression, or nothing (rewound, noted): the pair's piece.
Result<Piece> optional_token_constant_expression(TokenStream& s, TokenKind t);

}  // namespace tarv_parser::parser::general::attributes
