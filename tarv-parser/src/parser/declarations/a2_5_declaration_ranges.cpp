// Declaration ranges (A.2.5): the bracketed dimensions after a type or a
// declared name. Which form a bracket group takes is decided by its tokens
// alone; no rule here looks at declarations.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::declarations::declaration_ranges {

namespace {

// Data types try packed dimensions both as a look-ahead and as their repeat,
// and declarators re-read their variable dimensions in a second form, so the
// dimension rules are remembered by position.
inline constexpr MemoRule kPackedDimension{"packed dimension"};
inline constexpr MemoRule kUnpackedDimension{"unpacked dimension"};
inline constexpr MemoRule kVariableDimension{"variable dimension"};

// Every form begins with `[`: elsewhere the forms fail at once, cheaper than
// a memo entry (most calls end a list of dimensions there).
template <class Body>
struct MemoAtBracket {
  const MemoRule* rule;
  Body body;
  Result<Piece> operator()(TokenStream& s) const {
    const ParserToken* next = s.peek();
    if (next && next->kind == K::Bracket) return memoized(s, *rule, 0, body);
    return body(s);
  }
  first::FirstSet first(const first::FirstCx& cx) const {
    first::FirstSet r = grammar::detail::first_of(body, cx);
    first::record_memo(rule, r);
    return r;
  }
};
template <class Body>
constexpr MemoAtBracket<Body> memo_at_bracket(const MemoRule& rule, Body body) {
  return {&rule, body};
}

constexpr auto kPackedForms =
    alt(node(PackedDimensionVariant::ConstantRange, K::Bracket, constant_range_parser, K::EBracket),
        node(PackedDimensionVariant::UnsizedDimension, unsized_dimension_parser));

constexpr auto kUnpackedForms =
    alt(node(UnpackedDimensionVariant::ConstantRange, K::Bracket, constant_range_parser, K::EBracket),
        node(UnpackedDimensionVariant::ConstantExpression, K::Bracket, constant_expression_parser, K::EBracket));

constexpr auto kVariableForms = alt(node(VariableDimensionVariant::UnsizedDimension, unsized_dimension_parser),
                                    node(VariableDimensionVariant::UnpackedDimension, unpacked_dimension_parser),
                                    node(VariableDimensionVariant::AssociativeDimension, associative_dimension_parser),
                                    node(VariableDimensionVariant::QueueDimension, queue_dimension_parser));

}  // namespace

TARV_RULE(unsized_dimension, node(NodeKind::UnsizedDimension, K::Bracket, K::EBracket))

TARV_RULE(queue_dimension,
          node(NodeKind::QueueDimension, K::Bracket, K::Dollar, opt(K::Colon, constant_expression_parser),
               K::EBracket))

TARV_RULE(packed_dimension, memo_at_bracket(kPackedDimension, kPackedForms))

// The range form wins whenever the contents are two constant expressions
// around `:`; anything else that is one constant expression is a size.
TARV_RULE(unpacked_dimension, memo_at_bracket(kUnpackedDimension, kUnpackedForms))

TARV_RULE(associative_dimension,
          alt(node(AssociativeDimensionVariant::DataType, K::Bracket, data_type_parser, K::EBracket),
              node(AssociativeDimensionVariant::Star, K::Bracket, K::Star, K::EBracket)))

// A name in brackets is an unpacked size, never an associative index type:
// the unpacked forms come first.
TARV_RULE(variable_dimension, memo_at_bracket(kVariableDimension, kVariableForms))

// The repeats callers reach the dimensions through.
TARV_RULE(repeat_packed_dimension, many(packed_dimension_parser))
TARV_RULE(repeat_unpacked_dimension, many(unpacked_dimension_parser))
TARV_RULE(repeat_variable_dimension, many(variable_dimension_parser))

}  // namespace tarv_parser::parser::declarations::declaration_ranges
