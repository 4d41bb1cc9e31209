// Primaries (A.8.4): the primary of expressions, the constant primary and the
// module-path primary, each an ordered choice in a try order of its own and
// memoised by position (expressions re-parse an operand across alternatives).
#include "tarv_parser/parser/expressions/primaries.hpp"

#include "rule_helpers.hpp"
#include "tarv_parser/parser/expressions/expressions.hpp"
#include "tarv_parser/parser/expressions/numbers.hpp"
#include "tarv_parser/parser/general/identifiers.hpp"
#include "tarv_parser/parser/pending_rules.hpp"

namespace tarv_parser::parser::expressions::primaries {

namespace {

using rule_helpers::tok;
using rule_helpers::wrap;
using K = TokenKind;
namespace ex = ::tarv_parser::parser::expressions::expressions;
namespace cat = ::tarv_parser::parser::expressions::concatenations;
namespace ids = general::identifiers;

inline constexpr MemoRule kPrimary{"primary"};
inline constexpr MemoRule kConstantPrimary{"constant primary"};
inline constexpr MemoRule kConstantPrimaryWithoutCast{"constant primary"};
inline constexpr MemoRule kModulePathPrimary{"module path primary"};

template <class P>
auto as_variant(P p, NodeKind kind, std::uint16_t variant) {
  return [p, kind, variant](TokenStream& s) -> Result<Piece> {
    TARV_TRY(v, p(s));
    return wrap(s, v, kind, variant);
  };
}

// A part followed by an optional bracketed range.
template <class P, class R>
auto with_range(P p, R range, NodeKind kind, std::uint16_t variant) {
  return [p, range, kind, variant](TokenStream& s) -> Result<Piece> {
    NodeBuilder b(s);
    TARV_TRY(v, p(s));
    b.add(v);
    TARV_TRY(r, range(s));
    b.add(r);
    return b.finish(kind, variant);
  };
}

auto keyword(TokenKind k, NodeKind kind, std::uint16_t variant) {
  return [k, kind, variant](TokenStream& s) -> Result<Piece> {
    TARV_TRY(m, tok(s, k));
    return NodeBuilder(s).add(m).finish(kind, variant);
  };
}

// `(` inner `)`.
template <class P>
auto parenthesised(P inner, NodeKind kind, std::uint16_t variant) {
  return [inner, kind, variant](TokenStream& s) -> Result<Piece> {
    NodeBuilder b(s);
    TARV_TRY(l, tok(s, K::Paren));
    b.add(l);
    TARV_TRY(e, inner(s));
    b.add(e);
    TARV_TRY(r, tok(s, K::EParen));
    b.add(r);
    return b.finish(kind, variant);
  };
}

// [scope] hierarchical_identifier select, refused when a call, a method call
// or a cast follows (`(`, `.`, `with`, `'`).
Result<Piece> hierarchical_primary(TokenStream& s) {
  NodeBuilder b(s);
  TARV_TRY(scope, combinators::opt_piece(s, class_qualifier_or_package_scope_parser));
  b.add(scope);
  TARV_TRY(name, ids::hierarchical_identifier_parser(s));
  b.add(name);
  TARV_TRY(sel, select_parser(s));
  b.add(sel);
  auto guard = combinators::look_ahead(
      s, [](TokenStream& s) { return one_of_four_tokens(s, K::Paren, K::Period, K::With, K::Apost); });
  if (guard.ok()) return backtrack_here(s);
  if (guard.failure().is_cut()) return std::move(guard).take_failure();
  return b.finish(NodeKind::Primary, 1);
}

Result<Piece> primary_body(TokenStream& s) {
  constexpr NodeKind k = NodeKind::Primary;
  return combinators::alt(
      s, hierarchical_primary, as_variant(pending::assignment_pattern_expression_parser, k, 9),
      as_variant(cast_parser, k, 8), as_variant(primary_literal_parser, k, 0),
      as_variant(cat::empty_unpacked_array_concatenation_parser, k, 2),
      with_range(cat::concatenation_parser, ex::optional_range_expression, k, 3),
      with_range(cat::multiple_concatenation_parser, ex::optional_range_expression, k, 4),
      with_range(subroutine_calls::function_subroutine_call_parser, ex::optional_range_expression, k, 5),
      as_variant(pending::let_expression_parser, k, 6), parenthesised(ex::mintypmax_expression_parser, k, 7),
      as_variant(cat::streaming_concatenation_parser, k, 10),
      as_variant(pending::sequence_method_call_parser, k, 11), keyword(K::This, k, 12),
      keyword(K::Dollar, k, 13), keyword(K::Null, k, 14));
}

// The constant primary's alternatives after the cast, shared with the
// cast-free form that casting types use.
Result<Piece> constant_primary_rest(TokenStream& s) {
  constexpr NodeKind k = NodeKind::ConstantPrimary;
  return combinators::alt(
      s, as_variant(primary_literal_parser, k, 0),
      parenthesised(ex::constant_mintypmax_expression_parser, k, 11), constant_function_call_primary_parser,
      [](TokenStream& s) -> Result<Piece> {
        NodeBuilder b(s);
        TARV_TRY(id, ids::ps_parameter_identifier_parser(s));
        b.add(id);
        TARV_TRY(sel, constant_select_parser(s));
        b.add(sel);
        return b.finish(k, 1);
      },
      with_range(ids::specparam_identifier_parser, ex::optional_constant_range_expression, k, 2),
      as_variant(ids::genvar_identifier_parser, k, 3),
      [](TokenStream& s) -> Result<Piece> {
        NodeBuilder b(s);
        TARV_TRY(scope, combinators::opt_piece(s, ids::package_or_class_scope_parser));
        b.add(scope);
        TARV_TRY(id, ids::enum_identifier_parser(s));
        b.add(id);
        return b.finish(k, 5);
      },
      as_variant(cat::empty_unpacked_array_concatenation_parser, k, 6),
      with_range(cat::constant_concatenation_parser, ex::optional_constant_range_expression, k, 7),
      with_range(cat::constant_multiple_concatenation_parser, ex::optional_constant_range_expression, k, 8),
      [](TokenStream& s) -> Result<Piece> {
        TARV_TRY(l, pending::let_expression_parser(s));
        return wrap(s, wrap(s, l, NodeKind::ConstantLetExpression), k, 10);
      },
      as_variant(pending::type_reference_parser, k, 14));
}

}  // namespace

Result<Piece> primary_parser(TokenStream& s) { return memoized(s, kPrimary, 0, primary_body); }

Result<Piece> constant_primary_parser(TokenStream& s) {
  return memoized(s, kConstantPrimary, 0, [](TokenStream& s) {
    constexpr NodeKind k = NodeKind::ConstantPrimary;
    return combinators::alt(s, keyword(K::Null, k, 15),
                            as_variant(pending::constant_assignment_pattern_expression_parser, k, 13),
                            as_variant(constant_cast_parser, k, 12), constant_primary_rest);
  });
}

Result<Piece> constant_primary_parser_without_cast(TokenStream& s) {
  return memoized(s, kConstantPrimaryWithoutCast, 0, [](TokenStream& s) {
    constexpr NodeKind k = NodeKind::ConstantPrimary;
    return combinators::alt(s, keyword(K::Null, k, 15),
                            as_variant(pending::constant_assignment_pattern_expression_parser, k, 13),
                            constant_primary_rest);
  });
}

Result<Piece> constant_function_call_primary_parser(TokenStream& s) {
  NodeBuilder b(s);
  TARV_TRY(call, subroutine_calls::constant_function_call_parser(s));
  b.add(call);
  TARV_TRY(range, ex::optional_constant_range_expression(s));
  b.add(range);
  // A select or member access after the call belongs to the parameter form.
  auto guard = combinators::look_ahead(s, [](TokenStream& s) { return one_of_two_tokens(s, K::Bracket, K::Period); });
  if (guard.ok()) return backtrack_here(s);
  if (guard.failure().is_cut()) return std::move(guard).take_failure();
  return b.finish(NodeKind::ConstantPrimary, 9);
}

Result<Piece> module_path_primary_parser(TokenStream& s) {
  return memoized(s, kModulePathPrimary, 0, [](TokenStream& s) {
    constexpr NodeKind k = NodeKind::ModulePathPrimary;
    return combinators::alt(s, as_variant(numbers::number_parser, k, 0),
                            as_variant(ids::identifier_parser, k, 1),
                            as_variant(cat::module_path_concatenation_parser, k, 2),
                            as_variant(cat::module_path_multiple_concatenation_parser, k, 3),
                            as_variant(subroutine_calls::function_subroutine_call_parser, k, 4),
                            parenthesised(ex::module_path_mintypmax_expression_parser, k, 5));
  });
}

Result<Metadata> one_of_four_tokens(TokenStream& s, TokenKind a, TokenKind b, TokenKind c, TokenKind d) {
  TARV_TRY(m, combinators::keyword_choice4(s, Token::of(a), Token::of(b), Token::of(c), Token::of(d)));
  return m.metadata;
}

Result<Metadata> one_of_two_tokens(TokenStream& s, TokenKind a, TokenKind b) {
  TARV_TRY(m, combinators::keyword_choice2(s, Token::of(a), Token::of(b)));
  return m.metadata;
}

Result<Piece> optional_token_pair(TokenStream& s, TokenKind first, TokenKind second) {
  return combinators::opt_piece(s, [=](TokenStream& s) -> Result<Piece> {
    SpanAcc g(s);
    TARV_TRY(a, tok(s, first));
    g.add(a);
    TARV_TRY(b, tok(s, second));
    g.add(b);
    return g.piece();
  });
}

}  // namespace tarv_parser::parser::expressions::primaries
