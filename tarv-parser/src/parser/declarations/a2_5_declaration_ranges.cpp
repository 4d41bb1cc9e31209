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
}  // namespace

TARV_RULE(unsized_dimension, node(NodeKind::UnsizedDimension, K::Bracket, K::EBracket))

TARV_RULE(queue_dimension,
          node(NodeKind::QueueDimension, K::Bracket, K::Dollar, opt(K::Colon, constant_expression_parser),
               K::EBracket))

TARV_RULE(packed_dimension,
          memo(kPackedDimension,
               alt(node(PackedDimensionVariant::ConstantRange, K::Bracket, constant_range_parser, K::EBracket),
                   node(PackedDimensionVariant::UnsizedDimension, unsized_dimension_parser))))

TARV_RULE(unpacked_dimension,
          memo(kUnpackedDimension,
               alt(node(UnpackedDimensionVariant::ConstantRange, K::Bracket, constant_range_parser, K::EBracket),
                   node(UnpackedDimensionVariant::ConstantExpression, K::Bracket, constant_expression_parser,
                        K::EBracket))))

TARV_RULE(associative_dimension,
          alt(node(AssociativeDimensionVariant::DataType, K::Bracket, data_type_parser, K::EBracket),
              node(AssociativeDimensionVariant::Star, K::Bracket, K::Star, K::EBracket)))

TARV_RULE(variable_dimension,
          memo(kVariableDimension,
               alt(node(VariableDimensionVariant::UnsizedDimension, unsized_dimension_parser),
                   node(VariableDimensionVariant::UnpackedDimension, unpacked_dimension_parser),
                   node(VariableDimensionVariant::AssociativeDimension, associative_dimension_parser),
                   node(VariableDimensionVariant::QueueDimension, queue_dimension_parser))))

// The repeats callers reach the dimensions through.
TARV_RULE(repeat_packed_dimension, many(packed_dimension_parser))
TARV_RULE(repeat_unpacked_dimension, many(unpacked_dimension_parser))
TARV_RULE(repeat_variable_dimension, many(variable_dimension_parser))

}  // namespace tarv_parser::parser::declarations::declaration_ranges
