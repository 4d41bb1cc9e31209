// Operator rules (A.8.6): one token each, turned into the variant of its
// operator node; the variant order is the standard's and indexes the
// binding-power tables of the expression parsers.
#include "tarv_parser/parser/expressions/a8_6_operators.hpp"

#include <array>

#include "tarv_parser/parser/grammar.hpp"
#include "tarv_parser/parser/operators.inc"

namespace tarv_parser::parser::expressions::operators {

namespace {

namespace t = table;

// Per token kind: its variant in a set, or -1.
template <std::size_t N>
constexpr std::array<std::int8_t, lexer::tokens::kTokenKindCount> index_by_kind(const std::array<TokenKind, N>& kinds) {
  std::array<std::int8_t, lexer::tokens::kTokenKindCount> out{};
  for (auto& v : out) v = -1;
  for (std::size_t i = 0; i < N; ++i) out[static_cast<std::size_t>(kinds[i])] = static_cast<std::int8_t>(i);
  return out;
}
constexpr auto kBinaryIndex = index_by_kind(t::kBinaryOperatorTokens);
constexpr auto kBinaryModulePathIndex = index_by_kind(t::kBinaryModulePathOperatorTokens);

// The operator node whose variants are the tokens of `set`, in order.
template <class V, std::size_t N>
constexpr auto operator_node(V, const std::array<TokenKind, N>& set) {
  grammar::KeywordsPart<N> p{{}, grammar::VariantKind<V>::kind, {}};
  for (std::size_t i = 0; i < N; ++i) p.kinds[i] = set[i];
  return p;
}

// The variant names of the grammar table are the token kinds of the operator table.
template <std::size_t N>
consteval bool names_match(NodeKind kind, const std::array<TokenKind, N>& set) {
  if (tarv_syntax::variant_count(kind) != N) return false;
  for (std::size_t i = 0; i < N; ++i)
    if (tarv_syntax::variant_name(kind, static_cast<std::uint16_t>(i)) !=
        lexer::tokens::kKindNames[static_cast<std::size_t>(set[i])])
      return false;
  return true;
}
static_assert(names_match(NodeKind::UnaryOperator, t::kUnaryOperatorTokens));
static_assert(names_match(NodeKind::BinaryOperator, t::kBinaryOperatorTokens));
static_assert(names_match(NodeKind::IncOrDecOperator, t::kIncOrDecOperatorTokens));
static_assert(names_match(NodeKind::UnaryModulePathOperator, t::kUnaryModulePathOperatorTokens));
static_assert(names_match(NodeKind::BinaryModulePathOperator, t::kBinaryModulePathOperatorTokens));

}  // namespace

const std::uint8_t* const kBinaryLeftPower = t::kBinaryOperatorLeftPower.data();
const std::uint8_t* const kBinaryRightPower = t::kBinaryOperatorRightPower.data();
const std::uint8_t* const kModulePathLeftPower = t::kBinaryModulePathOperatorLeftPower.data();
const std::uint8_t* const kModulePathRightPower = t::kBinaryModulePathOperatorRightPower.data();

int binary_operator_index(TokenKind k) noexcept { return kBinaryIndex[static_cast<std::size_t>(k)]; }
int binary_module_path_operator_index(TokenKind k) noexcept {
  return kBinaryModulePathIndex[static_cast<std::size_t>(k)];
}

TARV_RULE(unary_operator, operator_node(UnaryOperatorVariant{}, t::kUnaryOperatorTokens))
TARV_RULE(binary_operator, operator_node(BinaryOperatorVariant{}, t::kBinaryOperatorTokens))
TARV_RULE(inc_or_dec_operator, operator_node(IncOrDecOperatorVariant{}, t::kIncOrDecOperatorTokens))
TARV_RULE(unary_module_path_operator, operator_node(UnaryModulePathOperatorVariant{}, t::kUnaryModulePathOperatorTokens))
TARV_RULE(binary_module_path_operator,
          operator_node(BinaryModulePathOperatorVariant{}, t::kBinaryModulePathOperatorTokens))

}  // namespace tarv_parser::parser::expressions::operators
