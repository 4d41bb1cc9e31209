// Operator rules (A.8.6): one token each, turned into the variant of its
// operator node; the variant order is the standard's and indexes the
// binding-power tables of the expression parsers.
#include "tarv_parser/parser/expressions/operators.hpp"

#include <array>

#include "rule_helpers.hpp"
#include "tarv_parser/parser/operators.inc"

namespace tarv_parser::parser::expressions::operators {

namespace {

namespace t = table;

template <std::size_t N>
constexpr std::array<Token, N> tokens_of(const std::array<TokenKind, N>& kinds) {
  std::array<Token, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = Token::of(kinds[i]);
  return out;
}

// Per token kind: its variant in a set, or -1.
template <std::size_t N>
constexpr std::array<std::int8_t, lexer::tokens::kTokenKindCount> index_by_kind(const std::array<TokenKind, N>& kinds) {
  std::array<std::int8_t, lexer::tokens::kTokenKindCount> out{};
  for (auto& v : out) v = -1;
  for (std::size_t i = 0; i < N; ++i) out[static_cast<std::size_t>(kinds[i])] = static_cast<std::int8_t>(i);
  return out;
}

constexpr auto kUnary = tokens_of(t::kUnaryOperatorTokens);
constexpr auto kBinary = tokens_of(t::kBinaryOperatorTokens);
constexpr auto kUnaryModulePath = tokens_of(t::kUnaryModulePathOperatorTokens);
constexpr auto kBinaryModulePath = tokens_of(t::kBinaryModulePathOperatorTokens);
constexpr auto kBinaryIndex = index_by_kind(t::kBinaryOperatorTokens);
constexpr auto kBinaryModulePathIndex = index_by_kind(t::kBinaryModulePathOperatorTokens);

}  // namespace

const std::uint8_t* const kBinaryLeftPower = t::kBinaryOperatorLeftPower.data();
const std::uint8_t* const kBinaryRightPower = t::kBinaryOperatorRightPower.data();
const std::uint8_t* const kModulePathLeftPower = t::kBinaryModulePathOperatorLeftPower.data();
const std::uint8_t* const kModulePathRightPower = t::kBinaryModulePathOperatorRightPower.data();

int binary_operator_index(TokenKind k) noexcept { return kBinaryIndex[static_cast<std::size_t>(k)]; }
int binary_module_path_operator_index(TokenKind k) noexcept {
  return kBinaryModulePathIndex[static_cast<std::size_t>(k)];
}

Result<Piece> unary_operator_parser(TokenStream& s) {
  return combinators::keyword_node(s, NodeKind::UnaryOperator, kUnary);
}
Result<Piece> binary_operator_parser(TokenStream& s) {
  return combinators::keyword_node(s, NodeKind::BinaryOperator, kBinary);
}
Result<Piece> inc_or_dec_operator_parser(TokenStream& s) {
  TARV_TRY(c, combinators::keyword_choice2(s, Token::of(t::kIncOrDecOperatorTokens[0]),
                                           Token::of(t::kIncOrDecOperatorTokens[1])));
  return NodeBuilder(s).add(c.metadata).finish(NodeKind::IncOrDecOperator, c.index);
}
Result<Piece> unary_module_path_operator_parser(TokenStream& s) {
  return combinators::keyword_node(s, NodeKind::UnaryModulePathOperator, kUnaryModulePath);
}
Result<Piece> binary_module_path_operator_parser(TokenStream& s) {
  return combinators::keyword_node(s, NodeKind::BinaryModulePathOperator, kBinaryModulePath);
}

Result<Piece> token_to_variant_map(TokenStream& s, const Token& t, NodeKind kind, std::uint16_t variant) {
  TARV_TRY(m, utils::token(s, t));
  return NodeBuilder(s).add(m).finish(kind, variant);
}

Result<Metadata> peek_token(TokenStream& s, const Token& t) {
  return combinators::look_ahead(s, [&](TokenStream& st) { return utils::token(st, t); });
}

}  // namespace tarv_parser::parser::expressions::operators
