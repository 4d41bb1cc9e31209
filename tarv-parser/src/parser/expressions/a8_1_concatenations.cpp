// Concatenations (A.8.1). Each rule is a plain sequence: the primaries try
// the forms in their own order and rewind between them, so nothing here looks
// ahead. Nested braces recurse through the expression rules, which are
// memoised, so a failed list form's elements are not parsed again by the
// multiple form.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::expressions::concatenations {

namespace {
// Both the primary and a method call's root try a streaming concatenation at
// the same token.
inline constexpr MemoRule kStreamingConcatenation{"streaming concatenation"};
}  // namespace

TARV_RULE(concatenation, node(NodeKind::Concatenation, braced_list(expression_parser)))
TARV_RULE(constant_concatenation, node(NodeKind::ConstantConcatenation, braced_list(constant_expression_parser)))
TARV_RULE(module_path_concatenation,
          node(NodeKind::ModulePathConcatenation, braced_list(module_path_expression_parser)))

TARV_RULE(multiple_concatenation, node(NodeKind::MultipleConcatenation, braced(expression_parser, concatenation_parser)))
TARV_RULE(constant_multiple_concatenation,
          node(NodeKind::ConstantMultipleConcatenation, braced(constant_expression_parser, constant_concatenation_parser)))
TARV_RULE(module_path_multiple_concatenation,
          node(NodeKind::ModulePathMultipleConcatenation,
               braced(constant_expression_parser, module_path_concatenation_parser)))

TARV_RULE(empty_unpacked_array_concatenation, node(NodeKind::EmptyUnpackedArrayConcatenation, K::Brace, K::EBrace))

// --- streaming concatenations

// A slice size counts only when the stream list's `{` follows it.
TARV_RULE(streaming_concatenation,
          memo(kStreamingConcatenation,
               node(NodeKind::StreamingConcatenation,
                    braced(stream_operator_parser, opt(slice_size_parser, look(K::Brace)), stream_concatenation_parser))))

TARV_RULE(stream_concatenation, node(NodeKind::StreamConcatenation, braced_list(stream_expression_parser)))

TARV_RULE(stream_operator, keywords(StreamOperatorVariant{}, K::GtGt, K::LtLt))

TARV_RULE(slice_size, alt(node(SliceSizeVariant::SimpleType, simple_type_parser),
                          node(SliceSizeVariant::ConstantExpression, constant_expression_parser)))

TARV_RULE(stream_expression,
          node(NodeKind::StreamExpression, expression_parser, opt(K::With, bracketed(array_range_expression_parser))))

// expression [ (`:` | `+:` | `-:`) expression ]: the operator picks the variant.
TARV_RULE(array_range_expression, taking(seq(expression_parser, one_of(K::Colon, K::PlusColon, K::MinusColon)),
                                          [](TokenStream& s) -> Result<Piece> {
  using V = ArrayRangeExpressionVariant;
  struct Tail {
    V variant;
    Piece piece;
  };
  TARV_TRY(first, expression_parser(s));
  TARV_TRY(tail, combinators::opt_note(s, [](TokenStream& s) -> Result<Tail> {
             SpanAcc g(s);
             TARV_TRY(op, combinators::keyword_choice(s, K::Colon, K::PlusColon, K::MinusColon));
             g.add(op.metadata);
             TARV_TRY(e, expression_parser(s));
             g.add(e);
             return Tail{static_cast<V>(op.index + 1), g.piece()};
           }));
  if (!tail) return wrap(s, first, V::Expression);
  return build(s, tail->variant, first, tail->piece);
}))

}  // namespace tarv_parser::parser::expressions::concatenations
