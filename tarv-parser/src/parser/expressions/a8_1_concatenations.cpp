// Concatenations (A.8.1). Each rule is a plain sequence: the primaries try
// the forms in their own order and rewind between them, so nothing here looks
// ahead. Nested braces recurse through the expression rules, which are
// memoised, so a failed list form's elements are not parsed again by the
// multiple form.
#include "tarv_parser/parser/expressions/concatenations.hpp"

#include "rule_helpers.hpp"
#include "tarv_parser/parser/expressions/expressions.hpp"
#include "tarv_parser/parser/pending_rules.hpp"

namespace tarv_parser::parser::expressions::concatenations {

namespace {

using rule_helpers::repeat_token;
using rule_helpers::tok;
using rule_helpers::wrap;
using K = TokenKind;
using rule_helpers::Rule;
namespace ex = ::tarv_parser::parser::expressions::expressions;

// Both the primary and a method call's root try a streaming concatenation at
// the same token.
inline constexpr MemoRule kStreamingConcatenation{"streaming concatenation"};


// `{` first {`,` element} `}`.
Result<Piece> braced_list(TokenStream& s, Rule element, Result<Piece> (*repeat)(TokenStream&, TokenKind),
                          NodeKind kind) {
  NodeBuilder b(s);
  TARV_TRY(open, tok(s, K::Brace));
  b.add(open);
  TARV_TRY(first, element(s));
  b.add(first);
  TARV_TRY(rest, repeat(s, K::Comma));
  b.add(rest);
  TARV_TRY(close, tok(s, K::EBrace));
  b.add(close);
  return b.finish(kind);
}

// `{` count list `}`.
Result<Piece> braced_multiple(TokenStream& s, Rule count, Rule list, NodeKind kind) {
  NodeBuilder b(s);
  TARV_TRY(open, tok(s, K::Brace));
  b.add(open);
  TARV_TRY(n, count(s));
  b.add(n);
  TARV_TRY(inner, list(s));
  b.add(inner);
  TARV_TRY(close, tok(s, K::EBrace));
  b.add(close);
  return b.finish(kind);
}

Result<Piece> streaming_concatenation_body(TokenStream& s) {
  NodeBuilder b(s);
  TARV_TRY(open, tok(s, K::Brace));
  b.add(open);
  TARV_TRY(op, stream_operator_parser(s));
  b.add(op);
  // A slice size counts only when the stream list's `{` follows it.
  TARV_TRY(slice, combinators::opt_piece(s, [](TokenStream& s) -> Result<Piece> {
             TARV_TRY(size, slice_size_parser(s));
             TARV_TRY(next, combinators::look_ahead(s, [](TokenStream& s) { return tok(s, K::Brace); }));
             (void)next;
             return size;
           }));
  b.add(slice);
  NodeBuilder list(s);
  TARV_TRY(lopen, tok(s, K::Brace));
  list.add(lopen);
  TARV_TRY(first, stream_expression_parser(s));
  list.add(first);
  TARV_TRY(rest, repeat_token_stream_expression(s, K::Comma));
  list.add(rest);
  TARV_TRY(lclose, tok(s, K::EBrace));
  list.add(lclose);
  b.add(list.finish(NodeKind::StreamConcatenation));
  TARV_TRY(close, tok(s, K::EBrace));
  b.add(close);
  return b.finish(NodeKind::StreamingConcatenation);
}

}  // namespace

Result<Piece> repeat_token_expression(TokenStream& s, TokenKind sep) {
  return repeat_token(s, sep, ex::expression_parser);
}
Result<Piece> repeat_token_constant_expression(TokenStream& s, TokenKind sep) {
  return repeat_token(s, sep, ex::constant_expression_parser);
}
Result<Piece> repeat_token_module_path_expression(TokenStream& s, TokenKind sep) {
  return repeat_token(s, sep, ex::module_path_expression_parser);
}
Result<Piece> repeat_token_stream_expression(TokenStream& s, TokenKind sep) {
  return repeat_token(s, sep, stream_expression_parser);
}

Result<Piece> concatenation_parser(TokenStream& s) {
  return braced_list(s, ex::expression_parser, repeat_token_expression, NodeKind::Concatenation);
}
Result<Piece> constant_concatenation_parser(TokenStream& s) {
  return braced_list(s, ex::constant_expression_parser, repeat_token_constant_expression,
                     NodeKind::ConstantConcatenation);
}
Result<Piece> module_path_concatenation_parser(TokenStream& s) {
  return braced_list(s, ex::module_path_expression_parser, repeat_token_module_path_expression,
                     NodeKind::ModulePathConcatenation);
}

Result<Piece> multiple_concatenation_parser(TokenStream& s) {
  return braced_multiple(s, ex::expression_parser, concatenation_parser, NodeKind::MultipleConcatenation);
}
Result<Piece> constant_multiple_concatenation_parser(TokenStream& s) {
  return braced_multiple(s, ex::constant_expression_parser, constant_concatenation_parser,
                         NodeKind::ConstantMultipleConcatenation);
}
Result<Piece> module_path_multiple_concatenation_parser(TokenStream& s) {
  return braced_multiple(s, ex::constant_expression_parser, module_path_concatenation_parser,
                         NodeKind::ModulePathMultipleConcatenation);
}

Result<Piece> empty_unpacked_array_concatenation_parser(TokenStream& s) {
  NodeBuilder b(s);
  TARV_TRY(open, tok(s, K::Brace));
  b.add(open);
  TARV_TRY(close, tok(s, K::EBrace));
  b.add(close);
  return b.finish(NodeKind::EmptyUnpackedArrayConcatenation);
}

// --- streaming concatenations

Result<Piece> stream_operator_parser(TokenStream& s) {
  TARV_TRY(c, combinators::keyword_choice2(s, Token::of(K::GtGt), Token::of(K::LtLt)));
  return NodeBuilder(s).add(c.metadata).finish(NodeKind::StreamOperator, c.index);
}

Result<Piece> slice_size_parser(TokenStream& s) {
  return combinators::alt(
      s,
      [](TokenStream& s) -> Result<Piece> {
        TARV_TRY(t, pending::simple_type_parser(s));
        return wrap(s, t, NodeKind::SliceSize, 0);
      },
      [](TokenStream& s) -> Result<Piece> {
        TARV_TRY(e, ex::constant_expression_parser(s));
        return wrap(s, e, NodeKind::SliceSize, 1);
      });
}

Result<Piece> array_range_expression_parser(TokenStream& s) {
  struct Tail {
    std::uint16_t variant;
    Piece piece;
  };
  NodeBuilder b(s);
  TARV_TRY(first, ex::expression_parser(s));
  b.add(first);
  TARV_TRY(tail, combinators::opt_note(s, [](TokenStream& s) -> Result<Tail> {
             SpanAcc g(s);
             TARV_TRY(c, combinators::keyword_choice3(s, Token::of(K::Colon), Token::of(K::PlusColon),
                                                      Token::of(K::MinusColon)));
             g.add(c.metadata);
             TARV_TRY(e, ex::expression_parser(s));
             g.add(e);
             return Tail{static_cast<std::uint16_t>(c.index + 1), g.piece()};
           }));
  if (!tail) return b.finish(NodeKind::ArrayRangeExpression, 0);
  b.add(tail->piece);
  return b.finish(NodeKind::ArrayRangeExpression, tail->variant);
}

Result<Piece> stream_expression_parser(TokenStream& s) {
  NodeBuilder b(s);
  TARV_TRY(e, ex::expression_parser(s));
  b.add(e);
  TARV_TRY(range, combinators::opt_piece(s, [](TokenStream& s) -> Result<Piece> {
             SpanAcc g(s);
             TARV_TRY(w, tok(s, K::With));
             g.add(w);
             TARV_TRY(l, tok(s, K::Bracket));
             g.add(l);
             TARV_TRY(r, array_range_expression_parser(s));
             g.add(r);
             TARV_TRY(close, tok(s, K::EBracket));
             g.add(close);
             return g.piece();
           }));
  b.add(range);
  return b.finish(NodeKind::StreamExpression);
}

Result<Piece> streaming_concatenation_parser(TokenStream& s) {
  return memoized(s, kStreamingConcatenation, 0, streaming_concatenation_body);
}
}  // namespace tarv_parser::parser::expressions::concatenations
