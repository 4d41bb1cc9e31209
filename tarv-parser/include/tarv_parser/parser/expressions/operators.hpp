// Operator rules of A.8.6 and the one-token steps shared by token enumerations.
#pragma once
#include <cstdint>

#include "tarv_parser/parser/token_stream.hpp"

namespace tarv_parser::parser::expressions::operators {

using lexer::tokens::Token;

Result<Piece> unary_operator_parser(TokenStream& s);
Result<Piece> binary_operator_parser(TokenStream& s);
Result<Piece> inc_or_dec_operator_parser(TokenStream& s);
Result<Piece> unary_module_path_operator_parser(TokenStream& s);
Result<Piece> binary_module_path_operator_parser(TokenStream& s);

// The variant of BinaryOperator (and index into the binding-power tables) of a
// token kind, or -1 when the kind is no binary operator.
int binary_operator_index(TokenKind k) noexcept;
int binary_module_path_operator_index(TokenKind k) noexcept;

// Binding powers of the 29 binary operators and of the 9 module-path ones.
// (Indexed by the operator's variant; generated from tables/operators.tsv.)
extern const std::uint8_t* const kBinaryLeftPower;
extern const std::uint8_t* const kBinaryRightPower;
extern const std::uint8_t* const kModulePathLeftPower;
extern const std::uint8_t* const kModulePathRightPower;

// One token turned into variant `variant` of the node kind `kind`.
Result<Piece> token_to_variant_map(TokenStream& s, const Token& t, NodeKind kind, std::uint16_t variant);

// Succeeds without consuming when the next token is `t`; else expects `t`.
Result<Metadata> peek_token(TokenStream& s, const Token& t);

}  // namespace tarv_parser::parser::expressions::operators
