// Net and variable left-side values (A.8.5). Both rules are memoised by
// position: the increment and decrement expression reads a left-side value
// at every operand it is tried on, and braced values nest.
#include "tarv_parser/parser/expressions/expression_left_side_values.hpp"

#include "rule_helpers.hpp"
#include "tarv_parser/parser/expressions/concatenations.hpp"
#include "tarv_parser/parser/expressions/primaries.hpp"
#include "tarv_parser/parser/general/identifiers.hpp"
#include "tarv_parser/parser/pending_rules.hpp"

namespace tarv_parser::parser::expressions::expression_left_side_values {

namespace {

using rule_helpers::repeat_token;
using rule_helpers::tok;
using rule_helpers::wrap;
using K = TokenKind;
using rule_helpers::Rule;
namespace ids = ::tarv_parser::parser::general::identifiers;
namespace prim = ::tarv_parser::parser::expressions::primaries;

inline constexpr MemoRule kNetLvalue{"net left-side value"};
inline constexpr MemoRule kVariableLvalue{"variable left-side value"};


// `{` value {`,` value} `}` as a node of `kind`, wrapped as `outer` variant 1.
Result<Piece> braced(TokenStream& s, Rule element, Result<Piece> (*repeat)(TokenStream&, TokenKind), NodeKind kind,
                     NodeKind outer) {
  NodeBuilder b(s);
  TARV_TRY(open, tok(s, K::Brace));
  b.add(open);
  TARV_TRY(first, element(s));
  b.add(first);
  TARV_TRY(rest, repeat(s, K::Comma));
  b.add(rest);
  TARV_TRY(close, tok(s, K::EBrace));
  b.add(close);
  return wrap(s, b.finish(kind), outer, 1);
}

// [type] pattern as a node of `kind`, wrapped as `outer` variant 2.
Result<Piece> pattern_form(TokenStream& s, Rule pattern, NodeKind kind, NodeKind outer) {
  NodeBuilder b(s);
  TARV_TRY(type, combinators::opt_piece(s, pending::assignment_pattern_expression_type_parser));
  b.add(type);
  TARV_TRY(p, pattern(s));
  b.add(p);
  return wrap(s, b.finish(kind), outer, 2);
}

// [prefix] hierarchical_variable_identifier select-rule, as a node of `kind`.
Result<Piece> prefixed_variable(TokenStream& s, Rule select, NodeKind kind) {
  NodeBuilder b(s);
  TARV_TRY(prefix, combinators::opt_piece(s, implicit_class_handle_or_package_scope_parser));
  b.add(prefix);
  TARV_TRY(id, ids::hierarchical_variable_identifier_parser(s));
  b.add(id);
  TARV_TRY(sel, select(s));
  b.add(sel);
  return b.finish(kind);
}

}  // namespace

Result<Piece> repeat_token_net_lvalue(TokenStream& s, TokenKind sep) { return repeat_token(s, sep, net_lvalue_parser); }
Result<Piece> repeat_token_variable_lvalue(TokenStream& s, TokenKind sep) {
  return repeat_token(s, sep, variable_lvalue_parser);
}

Result<Piece> net_lvalue_parser(TokenStream& s) {
  return memoized(s, kNetLvalue, 0, [](TokenStream& s) {
    constexpr NodeKind k = NodeKind::NetLvalue;
    return combinators::alt(
        s,
        [](TokenStream& s) -> Result<Piece> {
          NodeBuilder b(s);
          TARV_TRY(id, ids::ps_or_hierarchical_net_identifier_parser(s));
          b.add(id);
          TARV_TRY(sel, prim::constant_select_parser(s));
          b.add(sel);
          return wrap(s, b.finish(NodeKind::SelectionNetLvalue), k, 0);
        },
        [](TokenStream& s) {
          return braced(s, net_lvalue_parser, repeat_token_net_lvalue, NodeKind::NestedNetLvalue, k);
        },
        [](TokenStream& s) {
          return pattern_form(s, pending::assignment_pattern_net_lvalue_parser, NodeKind::AssignmentNetLvalue, k);
        });
  });
}

Result<Piece> variable_lvalue_parser(TokenStream& s) {
  return memoized(s, kVariableLvalue, 0, [](TokenStream& s) {
    constexpr NodeKind k = NodeKind::VariableLvalue;
    return combinators::alt(
        s,
        [](TokenStream& s) -> Result<Piece> {
          TARV_TRY(v, prefixed_variable(s, prim::select_parser, NodeKind::SelectionVariableLvalue));
          return wrap(s, v, k, 0);
        },
        [](TokenStream& s) {
          return braced(s, variable_lvalue_parser, repeat_token_variable_lvalue, NodeKind::NestedVariableLvalue, k);
        },
        [](TokenStream& s) {
          return pattern_form(s, pending::assignment_pattern_variable_lvalue_parser,
                              NodeKind::AssignmentVariableLvalue, k);
        },
        [](TokenStream& s) -> Result<Piece> {
          TARV_TRY(c, concatenations::streaming_concatenation_parser(s));
          return wrap(s, c, k, 3);
        });
  });
}

Result<Piece> nonrange_variable_lvalue_parser(TokenStream& s) {
  return prefixed_variable(s, prim::nonrange_select_parser, NodeKind::NonrangeVariableLvalue);
}

Result<Piece> implicit_class_handle_or_package_scope_parser(TokenStream& s) {
  constexpr NodeKind k = NodeKind::ImplicitClassHandleOrPackageScope;
  return combinators::alt(
      s,
      [](TokenStream& s) -> Result<Piece> {
        NodeBuilder b(s);
        TARV_TRY(h, prim::implicit_class_handle_parser(s));
        b.add(h);
        TARV_TRY(dot, tok(s, K::Period));
        b.add(dot);
        return b.finish(k, 0);
      },
      [](TokenStream& s) -> Result<Piece> {
        TARV_TRY(p, ids::package_scope_parser(s));
        return wrap(s, p, k, 1);
      });
}

}  // namespace tarv_parser::parser::expressions::expression_left_side_values
