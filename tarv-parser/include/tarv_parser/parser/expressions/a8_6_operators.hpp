// The operator sets of A.8.6 as the expression parsers use them: which variant
// of the binary operator node a token is, and the binding powers by variant.
#pragma once
#include <cstdint>

#include "tarv_parser/parser/token_stream.hpp"

namespace tarv_parser::parser::expressions::operators {

// The variant of BinaryOperator (and index into the binding-power tables) of a
// token kind, or -1 when the kind is no binary operator.
int binary_operator_index(TokenKind k) noexcept;
int binary_module_path_operator_index(TokenKind k) noexcept;

// Binding powers of the 29 binary operators and of the 9 module-path ones,
// indexed by the operator's variant (generated from tables/operators.tsv).
extern const std::uint8_t* const kBinaryLeftPower;
extern const std::uint8_t* const kBinaryRightPower;
extern const std::uint8_t* const kModulePathLeftPower;
extern const std::uint8_t* const kModulePathRightPower;

}  // namespace tarv_parser::parser::expressions::operators
