// Primary literals and time literals, implicit class handles, class
// qualifiers and casts (A.8.4).
#include <array>
#include <string_view>

#include "rule_helpers.hpp"
#include "tarv_parser/parser/expressions/expressions.hpp"
#include "tarv_parser/parser/expressions/numbers.hpp"
#include "tarv_parser/parser/expressions/primaries.hpp"
#include "tarv_parser/parser/expressions/strings.hpp"
#include "tarv_parser/parser/general/identifiers.hpp"
#include "tarv_parser/parser/pending_rules.hpp"

namespace tarv_parser::parser::expressions::primaries {

namespace {

using rule_helpers::tok;
using rule_helpers::wrap;
using K = TokenKind;

template <class P>
auto as_variant(P p, NodeKind kind, std::uint16_t variant) {
  return [p, kind, variant](TokenStream& s) -> Result<Piece> {
    TARV_TRY(v, p(s));
    return wrap(s, v, kind, variant);
  };
}

// The time unit an identifier's text spells: its TimeUnit variant, or -1.
int time_unit_of(std::string_view text) noexcept {
  if (text.size() == 1) return text == "s" ? 0 : -1;
  if (text.size() != 2) return -1;
  static constexpr std::array<std::string_view, 5> kTwoByte = {"ms", "us", "ns", "ps", "fs"};
  for (std::size_t i = 0; i < kTwoByte.size(); ++i)
    if (text == kTwoByte[i]) return static_cast<int>(i) + 1;
  return -1;
}

}  // namespace

Result<Piece> time_literal_parser(TokenStream& s) {
  NodeBuilder b(s);
  auto number = combinators::alt(
      s, [](TokenStream& s) -> Result<std::pair<Piece, std::uint16_t>> {
        TARV_TRY(n, numbers::fixed_point_number_parser(s));
        return std::pair<Piece, std::uint16_t>(n, 1);
      },
      [](TokenStream& s) -> Result<std::pair<Piece, std::uint16_t>> {
        TARV_TRY(n, numbers::unsigned_number_parser(s));
        return std::pair<Piece, std::uint16_t>(n, 0);
      });
  if (!number.ok()) return std::move(number).take_failure();
  auto [n, variant] = number.value();
  b.add(n);
  // The unit is simply the next token, whatever lay between them in the text.
  const SpannedToken* next = s.peek();
  const int unit = next && next->token.kind == K::SimpleIdentifier ? time_unit_of(next->token.text()) : -1;
  if (unit < 0) return backtrack_here(s).add_context("a time unit");
  const std::uint32_t i = s.position();
  s.set_position(i + 1);
  b.add(NodeBuilder(s).add(Metadata::make(i, next->span)).finish(NodeKind::TimeUnit, static_cast<std::uint16_t>(unit)));
  return b.finish(NodeKind::TimeLiteral, variant);
}

Result<Piece> primary_literal_parser(TokenStream& s) {
  constexpr NodeKind k = NodeKind::PrimaryLiteral;
  return combinators::alt(s, as_variant(time_literal_parser, k, 1), as_variant(numbers::number_parser, k, 0),
                          as_variant(numbers::unbased_unsized_literal_parser, k, 2),
                          as_variant(strings::string_literal_parser, k, 3));
}

Result<Piece> implicit_class_handle_parser(TokenStream& s) {
  constexpr NodeKind k = NodeKind::ImplicitClassHandle;
  return combinators::alt(
      s,
      [](TokenStream& s) -> Result<Piece> {
        NodeBuilder b(s);
        TARV_TRY(t, tok(s, K::This));
        b.add(t);
        TARV_TRY(d, tok(s, K::Period));
        b.add(d);
        TARV_TRY(su, tok(s, K::Super));
        b.add(su);
        return b.finish(k, 2);
      },
      [](TokenStream& s) -> Result<Piece> {
        TARV_TRY(su, tok(s, K::Super));
        return NodeBuilder(s).add(su).finish(k, 1);
      },
      [](TokenStream& s) -> Result<Piece> {
        TARV_TRY(t, tok(s, K::This));
        return NodeBuilder(s).add(t).finish(k, 0);
      });
}

Result<Piece> implicit_class_handle_or_class_scope_parser(TokenStream& s) {
  constexpr NodeKind k = NodeKind::ImplicitClassHandleOrClassScope;
  return combinators::alt(
      s,
      [](TokenStream& s) -> Result<Piece> {
        NodeBuilder b(s);
        TARV_TRY(h, implicit_class_handle_parser(s));
        b.add(h);
        TARV_TRY(d, tok(s, K::Period));
        b.add(d);
        return b.finish(k, 0);
      },
      as_variant(general::identifiers::class_scope_parser, k, 1));
}

Result<Piece> class_qualifier_parser(TokenStream& s) {
  NodeBuilder b(s);
  TARV_TRY(local, combinators::opt_note(s, [](TokenStream& s) -> Result<Piece> {
             SpanAcc g(s);
             TARV_TRY(l, tok(s, K::Local));
             g.add(l);
             TARV_TRY(cc, tok(s, K::ColonColon));
             g.add(cc);
             return g.piece();
           }));
  if (local) b.add(*local);
  TARV_TRY(scope, combinators::opt_note(s, implicit_class_handle_or_class_scope_parser));
  if (scope) b.add(*scope);
  // A qualifier with neither part is no qualifier: the name stands alone.
  if (!local && !scope) return backtrack_here(s);
  return b.finish(NodeKind::ClassQualifier);
}

Result<Piece> class_qualifier_or_package_scope_parser(TokenStream& s) {
  constexpr NodeKind k = NodeKind::ClassQualifierOrPackageScope;
  return combinators::alt(s, as_variant(class_qualifier_parser, k, 0),
                          as_variant(general::identifiers::package_scope_parser, k, 1));
}

namespace {
// casting_type `'` `(` operand `)`.
Result<Piece> cast_of(TokenStream& s, Result<Piece> (*operand)(TokenStream&), NodeKind kind) {
  NodeBuilder b(s);
  TARV_TRY(type, pending::casting_type_parser(s));
  b.add(type);
  TARV_TRY(a, tok(s, K::Apost));
  b.add(a);
  TARV_TRY(l, tok(s, K::Paren));
  b.add(l);
  TARV_TRY(e, operand(s));
  b.add(e);
  TARV_TRY(r, tok(s, K::EParen));
  b.add(r);
  return b.finish(kind);
}
}  // namespace

Result<Piece> cast_parser(TokenStream& s) {
  return cast_of(s, ::tarv_parser::parser::expressions::expressions::expression_parser, NodeKind::Cast);
}
Result<Piece> constant_cast_parser(TokenStream& s) {
  return cast_of(s, ::tarv_parser::parser::expressions::expressions::constant_expression_parser, NodeKind::ConstantCast);
}

}  // namespace tarv_parser::parser::expressions::primaries
