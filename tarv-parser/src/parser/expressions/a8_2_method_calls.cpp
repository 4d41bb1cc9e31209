// Method calls (A.8.2): root `.` body. The root is a restricted primary whose
// hierarchical form stops before the last `.` name, so that the method's `.`
// and name stay for the call; the body is an array manipulation call (which
// every identifier starts), a randomize call or a plain method name.
#include "rule_helpers.hpp"
#include "tarv_parser/parser/expressions/concatenations.hpp"
#include "tarv_parser/parser/expressions/expressions.hpp"
#include "tarv_parser/parser/expressions/primaries.hpp"
#include "tarv_parser/parser/expressions/subroutine_calls.hpp"
#include "tarv_parser/parser/general/attributes.hpp"
#include "tarv_parser/parser/general/identifiers.hpp"
#include "tarv_parser/parser/pending_rules.hpp"

namespace tarv_parser::parser::expressions::subroutine_calls {

namespace {

using rule_helpers::tok;
using rule_helpers::wrap;
using K = TokenKind;
namespace ex = ::tarv_parser::parser::expressions::expressions;
namespace cat = ::tarv_parser::parser::expressions::concatenations;
namespace ids = ::tarv_parser::parser::general::identifiers;
namespace prim = ::tarv_parser::parser::expressions::primaries;
using general::attributes::attribute_instance_vec_parser;

template <class P>
auto as_variant(P p, NodeKind kind, std::uint16_t variant) {
  return [p, kind, variant](TokenStream& s) -> Result<Piece> {
    TARV_TRY(v, p(s));
    return wrap(s, v, kind, variant);
  };
}

auto keyword(TokenKind k, std::uint16_t variant) {
  return [k, variant](TokenStream& s) -> Result<Piece> {
    TARV_TRY(m, tok(s, k));
    return NodeBuilder(s).add(m).finish(NodeKind::Primary, variant);
  };
}

template <class P>
auto with_range(P p, std::uint16_t variant) {
  return [p, variant](TokenStream& s) -> Result<Piece> {
    NodeBuilder b(s);
    TARV_TRY(v, p(s));
    b.add(v);
    TARV_TRY(r, ex::optional_range_expression(s));
    b.add(r);
    return b.finish(NodeKind::Primary, variant);
  };
}

// [scope] hierarchical_identifier select, refused when `(` follows.
Result<Piece> hierarchical_root(TokenStream& s) {
  NodeBuilder b(s);
  TARV_TRY(scope, combinators::opt_piece(s, prim::class_qualifier_or_package_scope_parser));
  b.add(scope);
  TARV_TRY(name, hierarchical_identifier_parser_method_root(s));
  b.add(name);
  TARV_TRY(sel, select_parser_method_root(s));
  b.add(sel);
  TARV_TRY(no_call, peek_not_token(s, K::Paren));
  (void)no_call;
  return b.finish(NodeKind::Primary, 1);
}

Result<Piece> parenthesised_root(TokenStream& s) {
  NodeBuilder b(s);
  TARV_TRY(l, tok(s, K::Paren));
  b.add(l);
  TARV_TRY(e, ex::mintypmax_expression_parser(s));
  b.add(e);
  TARV_TRY(r, tok(s, K::EParen));
  b.add(r);
  return b.finish(NodeKind::Primary, 7);
}

// A look-ahead over `.` member and then `.` or `[`.
Result<Piece> member_then_dot_or_bracket(TokenStream& s) {
  TARV_TRY(d, tok(s, K::Period));
  (void)d;
  TARV_TRY(m, ids::member_identifier_parser(s));
  TARV_TRY(n, prim::one_of_two_tokens(s, K::Period, K::Bracket));
  (void)n;
  return m;
}

}  // namespace

Result<Piece> method_call_parser(TokenStream& s) {
  // Roots and bodies hold expressions that may hold method calls again.
  TARV_STACK_GUARD(s, "method call");
  NodeBuilder b(s);
  TARV_TRY(root, method_call_root_parser(s));
  b.add(root);
  TARV_TRY(dot, tok(s, K::Period));
  b.add(dot);
  TARV_TRY(body, method_call_body_parser(s));
  b.add(body);
  return b.finish(NodeKind::MethodCall);
}

Result<Piece> method_call_root_parser(TokenStream& s) {
  return combinators::alt(s, as_variant(primary_parser_method_root, NodeKind::MethodCallRoot, 0),
                          as_variant(prim::implicit_class_handle_parser, NodeKind::MethodCallRoot, 1));
}

Result<Piece> primary_parser_method_root(TokenStream& s) {
  constexpr NodeKind k = NodeKind::Primary;
  return combinators::alt(
      s, keyword(K::Dollar, 13), keyword(K::Null, 14), keyword(K::This, 12),
      as_variant(pending::assignment_pattern_expression_parser, k, 9), as_variant(prim::primary_literal_parser, k, 0),
      hierarchical_root, as_variant(cat::empty_unpacked_array_concatenation_parser, k, 2),
      with_range(cat::concatenation_parser, 3), with_range(cat::multiple_concatenation_parser, 4),
      as_variant(pending::let_expression_parser, k, 6), parenthesised_root,
      as_variant(cat::streaming_concatenation_parser, k, 10), as_variant(pending::sequence_method_call_parser, k, 11));
}

// --- bodies

Result<Piece> method_call_body_parser(TokenStream& s) {
  return combinators::alt(s, as_variant(built_in_method_call_parser, NodeKind::MethodCallBody, 1),
                          [](TokenStream& s) -> Result<Piece> {
                            NodeBuilder b(s);
                            TARV_TRY(name, ids::method_identifier_parser(s));
                            b.add(name);
                            TARV_TRY(attrs, attribute_instance_vec_parser(s));
                            b.add(attrs);
                            TARV_TRY(args, optional_parenthesized_arguments(s, K::Paren, K::EParen));
                            b.add(args);
                            return b.finish(NodeKind::MethodCallBody, 0);
                          });
}

Result<Piece> built_in_method_call_parser(TokenStream& s) {
  return combinators::alt(s, as_variant(array_manipulation_call_parser, NodeKind::BuiltInMethodCall, 0),
                          as_variant(randomize_call_parser, NodeKind::BuiltInMethodCall, 1));
}

Result<Piece> array_manipulation_call_parser(TokenStream& s) {
  NodeBuilder b(s);
  TARV_TRY(name, array_method_name_parser(s));
  b.add(name);
  TARV_TRY(attrs, attribute_instance_vec_parser(s));
  b.add(attrs);
  TARV_TRY(args, optional_parenthesized_arguments(s, K::Paren, K::EParen));
  b.add(args);
  TARV_TRY(with, combinators::opt_piece(s, [](TokenStream& s) -> Result<Piece> {
             SpanAcc g(s);
             TARV_TRY(w, tok(s, K::With));
             g.add(w);
             TARV_TRY(l, tok(s, K::Paren));
             g.add(l);
             TARV_TRY(e, ex::expression_parser(s));
             g.add(e);
             TARV_TRY(r, tok(s, K::EParen));
             g.add(r);
             return g.piece();
           }));
  b.add(with);
  return b.finish(NodeKind::ArrayManipulationCall);
}

Result<Piece> array_method_name_parser(TokenStream& s) {
  return combinators::alt(s, as_variant(ids::method_identifier_parser, NodeKind::ArrayMethodName, 0),
                          [](TokenStream& s) -> Result<Piece> {
                            TARV_TRY(c, combinators::keyword_choice4(s, Token::of(K::Unique), Token::of(K::And),
                                                                     Token::of(K::Or), Token::of(K::Xor)));
                            return NodeBuilder(s).add(c.metadata).finish(NodeKind::ArrayMethodName, c.index + 1);
                          });
}

// --- the root's name and select

Result<Piece> hierarchical_identifier_parser_method_root(TokenStream& s) {
  TARV_STACK_GUARD(s, "hierarchical identifier");
  NodeBuilder b(s);
  TARV_TRY(root, prim::optional_token_pair(s, K::DollarRoot, K::Period));
  b.add(root);
  TARV_TRY(steps, combinators::repeat_pieces(s, [](TokenStream& s) -> Result<Piece> {
             SpanAcc step(s);
             TARV_TRY(id, ids::identifier_parser(s));
             step.add(id);
             TARV_TRY(sel, prim::constant_bit_select_parser(s));
             step.add(sel);
             TARV_TRY(dot, tok(s, K::Period));
             step.add(dot);
             // The step counts only when another name and `.` follow: the
             // last `.` name is the method's.
             TARV_TRY(check, combinators::look_ahead(s, [](TokenStream& s) -> Result<Metadata> {
                        TARV_TRY(n, ids::identifier_parser(s));
                        (void)n;
                        return tok(s, K::Period);
                      }));
             (void)check;
             return step.piece();
           }));
  b.add(steps);
  TARV_TRY(last, ids::identifier_parser(s));
  b.add(last);
  return b.finish(NodeKind::HierarchicalIdentifier);
}

Result<Piece> select_parser_method_root(TokenStream& s) {
  NodeBuilder b(s);
  TARV_TRY(members, combinators::opt_piece(s, [](TokenStream& s) -> Result<Piece> {
             SpanAcc part(s);
             TARV_TRY(steps, combinators::repeat_pieces(s, [](TokenStream& s) -> Result<Piece> {
                        SpanAcc step(s);
                        TARV_TRY(d, tok(s, K::Period));
                        step.add(d);
                        TARV_TRY(m, ids::member_identifier_parser(s));
                        step.add(m);
                        TARV_TRY(bits, prim::bit_select_parser(s));
                        step.add(bits);
                        TARV_TRY(check, combinators::look_ahead(s, member_then_dot_or_bracket));
                        (void)check;
                        return step.piece();
                      }));
             part.add(steps);
             TARV_TRY(d, tok(s, K::Period));
             part.add(d);
             TARV_TRY(m, ids::member_identifier_parser(s));
             part.add(m);
             TARV_TRY(check, combinators::look_ahead(
                                 s, [](TokenStream& s) { return prim::one_of_two_tokens(s, K::Period, K::Bracket); }));
             (void)check;
             return part.piece();
           }));
  b.add(members);
  TARV_TRY(bits, prim::bit_select_parser(s));
  b.add(bits);
  TARV_TRY(part, combinators::opt_piece(s, [](TokenStream& s) -> Result<Piece> {
             SpanAcc g(s);
             TARV_TRY(l, tok(s, K::Bracket));
             g.add(l);
             TARV_TRY(r, ex::part_select_range_parser(s));
             g.add(r);
             TARV_TRY(e, tok(s, K::EBracket));
             g.add(e);
             return g.piece();
           }));
  b.add(part);
  return b.finish(NodeKind::Select);
}

}  // namespace tarv_parser::parser::expressions::subroutine_calls
