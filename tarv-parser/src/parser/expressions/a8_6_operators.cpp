// Operator rules (A.8.6): one token each, turned into the variant of its
// operator node; the variant order is the standard's and indexes the
// binding-power tables of the expression parsers.
#include "tarv_parser/parser/expressions/operators.hpp"

#include <array>

#include "rule_helpers.hpp"

namespace tarv_parser::parser::expressions::operators {

namespace {

using K = TokenKind;

constexpr std::array<Token, 11> kUnary = {
    Token::of(K::Plus),      Token::of(K::Minus),     Token::of(K::Exclamation), Token::of(K::Tilde),
    Token::of(K::Amp),       Token::of(K::TildeAmp),  Token::of(K::Pipe),        Token::of(K::TildePipe),
    Token::of(K::Caret),     Token::of(K::TildeCaret), Token::of(K::CaretTilde)};

constexpr std::array<Token, 29> kBinary = {
    Token::of(K::Plus),       Token::of(K::Minus),       Token::of(K::Star),     Token::of(K::Slash),
    Token::of(K::Percent),    Token::of(K::EqEq),        Token::of(K::ExclEq),   Token::of(K::EqEqEq),
    Token::of(K::ExclEqEq),   Token::of(K::EqEqQuest),   Token::of(K::ExclEqQuest), Token::of(K::AmpAmp),
    Token::of(K::PipePipe),   Token::of(K::StarStar),    Token::of(K::Lt),       Token::of(K::LtEq),
    Token::of(K::Gt),         Token::of(K::GtEq),        Token::of(K::Amp),      Token::of(K::Pipe),
    Token::of(K::Caret),      Token::of(K::CaretTilde),  Token::of(K::TildeCaret), Token::of(K::GtGt),
    Token::of(K::LtLt),       Token::of(K::GtGtGt),      Token::of(K::LtLtLt),   Token::of(K::MinusGt),
    Token::of(K::LtMinusGt)};

constexpr std::array<Token, 9> kUnaryModulePath = {
    Token::of(K::Exclamation), Token::of(K::Tilde), Token::of(K::Amp),        Token::of(K::TildeAmp),
    Token::of(K::Pipe),        Token::of(K::TildePipe), Token::of(K::Caret),  Token::of(K::TildeCaret),
    Token::of(K::CaretTilde)};

constexpr std::array<Token, 9> kBinaryModulePath = {
    Token::of(K::EqEq), Token::of(K::ExclEq), Token::of(K::AmpAmp),     Token::of(K::PipePipe),
    Token::of(K::Amp),  Token::of(K::Pipe),   Token::of(K::Caret),      Token::of(K::CaretTilde),
    Token::of(K::TildeCaret)};

template <std::size_t N>
int index_of(const std::array<Token, N>& ts, TokenKind k) noexcept {
  for (std::size_t i = 0; i < N; ++i)
    if (ts[i].kind == k) return static_cast<int>(i);
  return -1;
}

}  // namespace

// Left powers; every right power is one more (left-associative) except for
// `->` and `<->`, whose right power is below the left (right-associative).
const std::uint8_t kBinaryLeftPower[29] = {25, 25, 27, 27, 27, 19, 19, 19, 19, 19, 19, 11, 9, 29, 21,
                                           21, 21, 21, 17, 13, 15, 15, 15, 23, 23, 23, 23, 2,  2};
const std::uint8_t kBinaryRightPower[29] = {26, 26, 28, 28, 28, 20, 20, 20, 20, 20, 20, 12, 10, 30, 22,
                                            22, 22, 22, 18, 14, 16, 16, 16, 24, 24, 24, 24, 1,  1};
const std::uint8_t kModulePathLeftPower[9] = {19, 19, 11, 9, 17, 13, 15, 15, 15};
const std::uint8_t kModulePathRightPower[9] = {20, 20, 12, 10, 18, 14, 16, 16, 16};

int binary_operator_index(TokenKind k) noexcept { return index_of(kBinary, k); }
int binary_module_path_operator_index(TokenKind k) noexcept { return index_of(kBinaryModulePath, k); }

Result<Piece> unary_operator_parser(TokenStream& s) {
  return combinators::keyword_node(s, NodeKind::UnaryOperator, kUnary);
}
Result<Piece> binary_operator_parser(TokenStream& s) {
  return combinators::keyword_node(s, NodeKind::BinaryOperator, kBinary);
}
Result<Piece> inc_or_dec_operator_parser(TokenStream& s) {
  TARV_TRY(c, combinators::keyword_choice2(s, Token::of(K::PlusPlus), Token::of(K::MinusMinus)));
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
