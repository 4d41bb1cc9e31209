// Primary literals and time literals, implicit class handles, class
// qualifiers and casts (A.8.4).
#include <array>
#include <string_view>

#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::expressions::primaries {

namespace {

// The time unit an identifier's text spells: its TimeUnit variant, or -1.
constexpr int time_unit_of(const Token& t) noexcept {
  if (t.kind != K::SimpleIdentifier) return -1;
  const std::string_view text = t.text();
  if (text.size() == 1) return text == "s" ? 0 : -1;
  if (text.size() != 2) return -1;
  constexpr std::array<std::string_view, 5> kTwoByte = {"ms", "us", "ns", "ps", "fs"};
  for (std::size_t i = 0; i < kTwoByte.size(); ++i)
    if (text == kTwoByte[i]) return static_cast<int>(i) + 1;
  return -1;
}

}  // namespace

// The unit is simply the next token, whatever lay between them in the text.
// A unit is an identifier: without one after the number the fast pass looks no further.
TARV_RULE(time_literal,
          alt(node(TimeLiteralVariant::FixedPointNumber, fast_peek(1, K::SimpleIdentifier), fixed_point_number_parser,
                   time_unit_parser),
              node(TimeLiteralVariant::UnsignedNumber, fast_peek(1, K::SimpleIdentifier), unsigned_number_parser,
                   time_unit_parser)))
TARV_RULE(time_unit, labelled(Label::TimeUnit, starts_like(K::SimpleIdentifier, token_leaf(NodeKind::TimeUnit, time_unit_of, K::SimpleIdentifier))))

TARV_RULE(primary_literal, alt(node(PrimaryLiteralVariant::TimeLiteral, time_literal_parser),
                               node(PrimaryLiteralVariant::Number, number_parser),
                               node(PrimaryLiteralVariant::UnbasedUnsizedLiteral, unbased_unsized_literal_parser),
                               node(PrimaryLiteralVariant::StringLiteral, string_literal_parser)))

TARV_RULE(implicit_class_handle, alt(node(ImplicitClassHandleVariant::ThisSuper, K::This, K::Period, K::Super),
                                     node(ImplicitClassHandleVariant::Super, K::Super),
                                     node(ImplicitClassHandleVariant::This, K::This)))

TARV_RULE(implicit_class_handle_or_class_scope,
          alt(node(ImplicitClassHandleOrClassScopeVariant::ImplicitClassHandle, implicit_class_handle_parser, K::Period),
              node(ImplicitClassHandleOrClassScopeVariant::ClassScope, class_scope_parser)))

// A qualifier with neither part is no qualifier: the name stands alone.
TARV_RULE(class_qualifier, node(NodeKind::ClassQualifier, starts_like(alt(K::Local, implicit_class_handle_or_class_scope_parser), [](TokenStream& s) -> Result<Piece> {
  SpanAcc parts(s);
  TARV_TRY(local, combinators::opt_note(s, seq(K::Local, K::ColonColon)));
  if (local) parts.add(*local);
  TARV_TRY(scope, combinators::opt_note(s, implicit_class_handle_or_class_scope_parser));
  if (scope) parts.add(*scope);
  if (!local && !scope) return backtrack_here(s);
  return parts.piece();
}, seq(K::Local, K::ColonColon, implicit_class_handle_or_class_scope_parser))))

// Tried before every name of an expression: the fast pass first looks for the
// `::` or `#` a scope's name needs after it.
TARV_RULE(class_qualifier_or_package_scope,
          seq(fast_after_identifier(K::ColonColon, K::Pound),
              alt(node(ClassQualifierOrPackageScopeVariant::ClassQualifier, class_qualifier_parser),
                  node(ClassQualifierOrPackageScopeVariant::PackageScope, package_scope_parser))))

// A cast needs its `'` after the casting type, whose primaries keep operators
// and separators within brackets: the fast pass looks for it first, or every
// primary and constant primary would be parsed twice, once as a casting type.
TARV_RULE(cast, node(NodeKind::Cast, fast_needs_ahead(K::Apost), casting_type_parser, K::Apost, parenthesised(expression_parser)))
TARV_RULE(constant_cast, node(NodeKind::ConstantCast, fast_needs_ahead(K::Apost), casting_type_parser, K::Apost,
                              parenthesised(constant_expression_parser)))
TARV_RULE(constant_let_expression, node(NodeKind::ConstantLetExpression, let_expression_parser))

}  // namespace tarv_parser::parser::expressions::primaries
