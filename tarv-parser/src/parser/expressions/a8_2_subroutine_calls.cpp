// Subroutine calls (A.8.2): the choice between the kinds of call, task and
// function calls by name, system calls, randomize calls and argument lists.
// The subroutine call is memoised by position: a primary, a constant primary
// and a module-path primary may each try it at the same token.
#include "tarv_parser/parser/expressions/subroutine_calls.hpp"

#include "rule_helpers.hpp"
#include "tarv_parser/parser/expressions/expressions.hpp"
#include "tarv_parser/parser/expressions/primaries.hpp"
#include "tarv_parser/parser/general/attributes.hpp"
#include "tarv_parser/parser/general/identifiers.hpp"
#include "tarv_parser/parser/pending_rules.hpp"

namespace tarv_parser::parser::expressions::subroutine_calls {

namespace {

using rule_helpers::next_is;
using rule_helpers::tok;
using rule_helpers::wrap;
using K = TokenKind;
using rule_helpers::Rule;
namespace ex = ::tarv_parser::parser::expressions::expressions;
namespace ids = ::tarv_parser::parser::general::identifiers;
using general::attributes::attribute_instance_vec_parser;

inline constexpr MemoRule kSubroutineCall{"subroutine call"};
// A call's arguments are read again when the same call is tried as another
// kind (a let expression root, then a task or function call).
inline constexpr MemoRule kListOfArguments{"list of arguments"};

Result<Piece> optional_expression(TokenStream& s) { return combinators::opt_piece(s, ex::expression_parser); }

// `.` identifier `(` [expression] `)`: one named argument, without its comma.
Result<Piece> named_argument(TokenStream& s) {
  SpanAcc g(s);
  TARV_TRY(dot, tok(s, K::Period));
  g.add(dot);
  TARV_TRY(name, ids::identifier_parser(s));
  g.add(name);
  TARV_TRY(open, tok(s, K::Paren));
  g.add(open);
  TARV_TRY(e, optional_expression(s));
  g.add(e);
  TARV_TRY(close, tok(s, K::EParen));
  g.add(close);
  return g.piece();
}

Result<Piece> named_repeat(TokenStream& s) {
  return combinators::repeat_pieces(s, [](TokenStream& s) -> Result<Piece> {
    SpanAcc g(s);
    TARV_TRY(comma, tok(s, K::Comma));
    g.add(comma);
    TARV_TRY(arg, named_argument(s));
    g.add(arg);
    return g.piece();
  });
}

Result<Piece> positional_repeat(TokenStream& s) {
  return combinators::repeat_pieces(s, [](TokenStream& s) -> Result<Piece> {
    SpanAcc g(s);
    TARV_TRY(comma, tok(s, K::Comma));
    g.add(comma);
    TARV_TRY(not_named, peek_not_token(s, K::Period));
    (void)not_named;
    TARV_TRY(e, optional_expression(s));
    g.add(e);
    return g.piece();
  });
}

// identifier {`,` identifier}, each wrapped in `name_kind` when given.
Result<Piece> name_list(TokenStream& s, Rule name, NodeKind kind) {
  NodeBuilder b(s);
  TARV_TRY(first, name(s));
  b.add(first);
  TARV_TRY(rest, combinators::repeat_pieces(s, [name](TokenStream& s) -> Result<Piece> {
             SpanAcc g(s);
             TARV_TRY(comma, tok(s, K::Comma));
             g.add(comma);
             TARV_TRY(n, name(s));
             g.add(n);
             return g.piece();
           }));
  b.add(rest);
  return b.finish(kind);
}

// The three forms of a system call; each reads the name itself.
Result<Piece> system_call_with_arguments(TokenStream& s) {
  NodeBuilder b(s);
  TARV_TRY(name, ids::system_tf_identifier_parser(s));
  b.add(name);
  if (!next_is(s, K::Paren)) {
    TARV_TRY(none, optional_parenthesized_arguments(s, K::Paren, K::EParen));
    b.add(none);
    return b.finish(NodeKind::SystemTfCall, 0);
  }
  // A parenthesis that is not a whole argument list is left to the other forms.
  SpanAcc g(s);
  TARV_TRY(open, tok(s, K::Paren));
  g.add(open);
  TARV_TRY(list, list_of_arguments_parser(s));
  g.add(list);
  TARV_TRY(close, tok(s, K::EParen));
  g.add(close);
  b.add(g.piece());
  return b.finish(NodeKind::SystemTfCall, 0);
}

Result<Piece> system_call_with_data_type(TokenStream& s) {
  NodeBuilder b(s);
  TARV_TRY(name, ids::system_tf_identifier_parser(s));
  b.add(name);
  TARV_TRY(open, tok(s, K::Paren));
  b.add(open);
  TARV_TRY(type, pending::data_type_parser(s));
  b.add(type);
  TARV_TRY(e, optional_token_expression(s, K::Comma));
  b.add(e);
  TARV_TRY(close, tok(s, K::EParen));
  b.add(close);
  return b.finish(NodeKind::SystemTfCall, 1);
}

Result<Piece> system_call_with_clocking_event(TokenStream& s) {
  NodeBuilder b(s);
  TARV_TRY(name, ids::system_tf_identifier_parser(s));
  b.add(name);
  TARV_TRY(open, tok(s, K::Paren));
  b.add(open);
  TARV_TRY(first, ex::expression_parser(s));
  b.add(first);
  TARV_TRY(rest, combinators::repeat_pieces(s, [](TokenStream& s) -> Result<Piece> {
             SpanAcc g(s);
             TARV_TRY(comma, tok(s, K::Comma));
             g.add(comma);
             TARV_TRY(no_event, combinators::not_followed_by(s, pending::clocking_event_parser));
             (void)no_event;
             TARV_TRY(e, optional_expression(s));
             g.add(e);
             return g.piece();
           }));
  b.add(rest);
  TARV_TRY(event, combinators::opt_piece(s, [](TokenStream& s) -> Result<Piece> {
             SpanAcc g(s);
             TARV_TRY(comma, tok(s, K::Comma));
             g.add(comma);
             TARV_TRY(ev, combinators::opt_piece(s, pending::clocking_event_parser));
             g.add(ev);
             return g.piece();
           }));
  b.add(event);
  TARV_TRY(close, tok(s, K::EParen));
  b.add(close);
  return b.finish(NodeKind::SystemTfCall, 2);
}

Result<Piece> list_of_arguments_body(TokenStream& s) {
  constexpr NodeKind k = NodeKind::ListOfArguments;
  return combinators::alt(
      s,
      [](TokenStream& s) -> Result<Piece> {
        NodeBuilder b(s);
        TARV_TRY(first, named_argument(s));
        b.add(first);
        TARV_TRY(rest, named_repeat(s));
        b.add(rest);
        return b.finish(k, 1);
      },
      [](TokenStream& s) -> Result<Piece> {
        NodeBuilder b(s);
        TARV_TRY(first, optional_expression(s));
        b.add(first);
        TARV_TRY(positional, positional_repeat(s));
        b.add(positional);
        TARV_TRY(named, named_repeat(s));
        b.add(named);
        return b.finish(k, 0);
      });
}

Result<Piece> subroutine_call_body(TokenStream& s) {
  constexpr NodeKind k = NodeKind::SubroutineCall;
  return combinators::alt(
      s,
      [](TokenStream& s) -> Result<Piece> {
        NodeBuilder b(s);
        TARV_TRY(std_scope, primaries::optional_token_pair(s, K::Std, K::ColonColon));
        b.add(std_scope);
        TARV_TRY(call, randomize_call_parser(s));
        b.add(call);
        return b.finish(k, 3);
      },
      [](TokenStream& s) -> Result<Piece> {
        TARV_TRY(call, method_call_parser(s));
        return wrap(s, call, k, 2);
      },
      [](TokenStream& s) -> Result<Piece> {
        TARV_TRY(call, tf_call_parser(s));
        return wrap(s, call, k, 0);
      },
      [](TokenStream& s) -> Result<Piece> {
        TARV_TRY(call, system_tf_call_parser(s));
        return wrap(s, call, k, 1);
      });
}

}  // namespace

// --- argument lists and shared optional parts

Result<Piece> list_of_arguments_parser(TokenStream& s) {
  return memoized(s, kListOfArguments, 0, list_of_arguments_body);
}

Result<Piece> optional_parenthesized_arguments(TokenStream& s, TokenKind open, TokenKind close) {
  return combinators::opt_piece(s, [open, close](TokenStream& s) -> Result<Piece> {
    SpanAcc g(s);
    TARV_TRY(l, tok(s, open));
    g.add(l);
    TARV_TRY(list, list_of_arguments_parser(s));
    g.add(list);
    TARV_TRY(r, tok(s, close));
    g.add(r);
    return g.piece();
  });
}

Result<Piece> optional_token_expression(TokenStream& s, TokenKind t) {
  return combinators::opt_piece(s, [t](TokenStream& s) -> Result<Piece> {
    SpanAcc g(s);
    TARV_TRY(m, tok(s, t));
    g.add(m);
    TARV_TRY(e, ex::expression_parser(s));
    g.add(e);
    return g.piece();
  });
}

Result<Unit> peek_not_token(TokenStream& s, TokenKind t) {
  return combinators::not_followed_by(s, [t](TokenStream& s) { return tok(s, t); });
}

// --- calls

Result<Piece> subroutine_call_parser(TokenStream& s) { return memoized(s, kSubroutineCall, 0, subroutine_call_body); }

Result<Piece> function_subroutine_call_parser(TokenStream& s) {
  TARV_TRY(call, subroutine_call_parser(s));
  return wrap(s, call, NodeKind::FunctionSubroutineCall);
}

Result<Piece> constant_function_call_parser(TokenStream& s) {
  TARV_TRY(call, function_subroutine_call_parser(s));
  return wrap(s, call, NodeKind::ConstantFunctionCall);
}

Result<Piece> tf_call_parser(TokenStream& s) {
  NodeBuilder b(s);
  TARV_TRY(name, ids::ps_or_hierarchical_tf_identifier_parser(s));
  b.add(name);
  TARV_TRY(attrs, attribute_instance_vec_parser(s));
  b.add(attrs);
  TARV_TRY(args, optional_parenthesized_arguments(s, K::Paren, K::EParen));
  b.add(args);
  return b.finish(NodeKind::TfCall);
}

Result<Piece> system_tf_call_parser(TokenStream& s) {
  return combinators::alt(s, system_call_with_arguments, system_call_with_data_type,
                          system_call_with_clocking_event);
}

// --- randomize

Result<Piece> variable_identifier_list_parser(TokenStream& s) {
  return name_list(s, ids::variable_identifier_parser, NodeKind::VariableIdentifierList);
}
Result<Piece> identifier_list_parser(TokenStream& s) {
  return name_list(s, ids::identifier_parser, NodeKind::IdentifierList);
}

Result<Piece> randomize_call_parser(TokenStream& s) {
  NodeBuilder b(s);
  TARV_TRY(kw, tok(s, K::Randomize));
  b.add(kw);
  TARV_TRY(attrs, attribute_instance_vec_parser(s));
  b.add(attrs);
  TARV_TRY(args, combinators::opt_piece(s, [](TokenStream& s) -> Result<Piece> {
             SpanAcc g(s);
             TARV_TRY(open, tok(s, K::Paren));
             g.add(open);
             TARV_TRY(list, combinators::opt_piece(s, [](TokenStream& s) {
                        constexpr NodeKind k = NodeKind::VariableIdentifierListOrNull;
                        return combinators::alt(
                            s,
                            [](TokenStream& s) -> Result<Piece> {
                              TARV_TRY(l, variable_identifier_list_parser(s));
                              return wrap(s, l, k, 0);
                            },
                            [](TokenStream& s) -> Result<Piece> {
                              TARV_TRY(n, tok(s, K::Null));
                              return NodeBuilder(s).add(n).finish(k, 1);
                            });
                      }));
             g.add(list);
             TARV_TRY(close, tok(s, K::EParen));
             g.add(close);
             return g.piece();
           }));
  b.add(args);
  TARV_TRY(with, combinators::opt_piece(s, [](TokenStream& s) -> Result<Piece> {
             SpanAcc g(s);
             TARV_TRY(w, tok(s, K::With));
             g.add(w);
             TARV_TRY(names, combinators::opt_piece(s, [](TokenStream& s) -> Result<Piece> {
                        SpanAcc p(s);
                        TARV_TRY(open, tok(s, K::Paren));
                        p.add(open);
                        TARV_TRY(list, combinators::opt_piece(s, identifier_list_parser));
                        p.add(list);
                        TARV_TRY(close, tok(s, K::EParen));
                        p.add(close);
                        return p.piece();
                      }));
             g.add(names);
             TARV_TRY(block, pending::constraint_block_parser(s));
             g.add(block);
             return g.piece();
           }));
  b.add(with);
  return b.finish(NodeKind::RandomizeCall);
}

}  // namespace tarv_parser::parser::expressions::subroutine_calls
