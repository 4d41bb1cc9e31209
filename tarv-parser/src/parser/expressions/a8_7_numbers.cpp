// Number rules (A.8.7). The lexer makes every number one token, so each leaf
// rule checks a token kind and the choice rules pick among leaves; every rule
// labels its failure after its alternatives' errors have merged.
#include "tarv_parser/parser/expressions/numbers.hpp"

#include "rule_helpers.hpp"

namespace tarv_parser::parser::expressions::numbers {

using rule_helpers::kind_leaf;
using rule_helpers::wrap;
using K = TokenKind;

Result<Piece> unsigned_number_parser(TokenStream& s) {
  return kind_leaf(s, K::UnsignedNumber, NodeKind::UnsignedNumber, "an unsigned number");
}
Result<Piece> fixed_point_number_parser(TokenStream& s) {
  return kind_leaf(s, K::FixedPointNumber, NodeKind::FixedPointNumber, "a fixed-point number");
}
Result<Piece> binary_number_parser(TokenStream& s) {
  return kind_leaf(s, K::BinaryNumber, NodeKind::BinaryNumber, "a binary number");
}
Result<Piece> octal_number_parser(TokenStream& s) {
  return kind_leaf(s, K::OctalNumber, NodeKind::OctalNumber, "an octal number");
}
Result<Piece> hex_number_parser(TokenStream& s) {
  return kind_leaf(s, K::HexNumber, NodeKind::HexNumber, "a hex number");
}
Result<Piece> scientific_number_parser(TokenStream& s) {
  return kind_leaf(s, K::ScientificNumber, NodeKind::ScientificNumber, "a scientific-notation number");
}
Result<Piece> unbased_unsized_literal_parser(TokenStream& s) {
  return kind_leaf(s, K::UnbasedUnsizedLiteral, NodeKind::UnbasedUnsizedLiteral, "an unsized literal");
}

Result<Piece> decimal_number_parser(TokenStream& s) {
  return utils::with_label(s, "a decimal number", [](TokenStream& s) {
    return combinators::alt(
        s,
        [](TokenStream& s) -> Result<Piece> {
          // The based decimal form has no node of its own: the token is a part.
          const SpannedToken* next = s.peek();
          if (!next || next->token.kind != K::DecimalNumber) return backtrack_here(s);
          const std::uint32_t i = s.position();
          s.set_position(i + 1);
          return NodeBuilder(s).add(Metadata::make(i, next->span)).finish(NodeKind::DecimalNumber, 0);
        },
        [](TokenStream& s) -> Result<Piece> {
          TARV_TRY(u, unsigned_number_parser(s));
          return wrap(s, u, NodeKind::DecimalNumber, 1);
        });
  });
}

namespace {
template <class P>
auto as_variant(P p, NodeKind kind, std::uint16_t variant) {
  return [p, kind, variant](TokenStream& s) -> Result<Piece> {
    TARV_TRY(v, p(s));
    return wrap(s, v, kind, variant);
  };
}
}  // namespace

Result<Piece> integral_number_parser(TokenStream& s) {
  return utils::with_label(s, "an integral number", [](TokenStream& s) {
    constexpr NodeKind k = NodeKind::IntegralNumber;
    return combinators::alt(s, as_variant(decimal_number_parser, k, 0), as_variant(octal_number_parser, k, 1),
                            as_variant(binary_number_parser, k, 2), as_variant(hex_number_parser, k, 3));
  });
}

Result<Piece> real_number_parser(TokenStream& s) {
  return utils::with_label(s, "a real number", [](TokenStream& s) {
    constexpr NodeKind k = NodeKind::RealNumber;
    return combinators::alt(s, as_variant(fixed_point_number_parser, k, 0),
                            as_variant(scientific_number_parser, k, 1));
  });
}

Result<Piece> number_parser(TokenStream& s) {
  return utils::with_label(s, "a number", [](TokenStream& s) {
    constexpr NodeKind k = NodeKind::Number;
    return combinators::alt(s, as_variant(integral_number_parser, k, 0), as_variant(real_number_parser, k, 1));
  });
}

}  // namespace tarv_parser::parser::expressions::numbers
