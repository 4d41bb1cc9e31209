// The other A.8.3 productions built on the expression parsers: min:typ:max
// forms, parameter values, ranges and part-select ranges.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::expressions::expressions {

namespace {

// expr | expr `:` expr `:` expr, the three-part form tried first. The single
// form re-parses the first expression, which the memo makes free.
template <class V, class E>
constexpr auto mintypmax(V single, V triple, E expr) {
  return alt(node(triple, expr, K::Colon, expr, K::Colon, expr), node(single, expr));
}

// base `+:` width | base `-:` width; the base re-parsed for the second form.
template <class V, class E>
constexpr auto indexed(V, E base) {
  return alt(node(V::PlusColon, base, K::PlusColon, constant_expression_parser),
             node(V::MinusColon, base, K::MinusColon, constant_expression_parser));
}

}  // namespace

TARV_RULE(mintypmax_expression, mintypmax(MintypmaxExpressionVariant::Expression, MintypmaxExpressionVariant::Mintypmax,
                                          expression_parser))
TARV_RULE(constant_mintypmax_expression,
          mintypmax(ConstantMintypmaxExpressionVariant::ConstantExpression, ConstantMintypmaxExpressionVariant::Mintypmax,
                    constant_expression_parser))
TARV_RULE(module_path_mintypmax_expression,
          mintypmax(ModulePathMintypmaxExpressionVariant::ModulePathExpression,
                    ModulePathMintypmaxExpressionVariant::Mintypmax, module_path_expression_parser))

// A name that `#` follows is a parameterised type, not an expression.
TARV_RULE(param_expression,
          alt(node(ParamExpressionVariant::MintypmaxExpression, mintypmax_expression_parser, not_followed_by(K::Pound)),
              node(ParamExpressionVariant::DataType, data_type_parser), node(ParamExpressionVariant::Dollar, K::Dollar)))
TARV_RULE(constant_param_expression,
          alt(node(ConstantParamExpressionVariant::ConstantMintypmaxExpression, constant_mintypmax_expression_parser),
              node(ConstantParamExpressionVariant::DataType, data_type_parser),
              node(ConstantParamExpressionVariant::Dollar, K::Dollar)))

TARV_RULE(constant_range, node(NodeKind::ConstantRange, constant_expression_parser, K::Colon, constant_expression_parser))
TARV_RULE(indexed_range, indexed(IndexedRangeVariant{}, expression_parser))
TARV_RULE(constant_indexed_range, indexed(ConstantIndexedRangeVariant{}, constant_expression_parser))

TARV_RULE(part_select_range, alt(node(PartSelectRangeVariant::ConstantRange, constant_range_parser),
                                 node(PartSelectRangeVariant::IndexedRange, indexed_range_parser)))
TARV_RULE(constant_part_select_range,
          alt(node(ConstantPartSelectRangeVariant::ConstantRange, constant_range_parser),
              node(ConstantPartSelectRangeVariant::ConstantIndexedRange, constant_indexed_range_parser)))

// The part-select range first: it needs `:`, `+:` or `-:` after the first
// expression, so a bracket holding one expression falls through to it.
TARV_RULE(range_expression, alt(node(RangeExpressionVariant::PartSelectRange, part_select_range_parser),
                                node(RangeExpressionVariant::Expression, expression_parser)))
TARV_RULE(constant_range_expression,
          alt(node(ConstantRangeExpressionVariant::ConstantPartSelectRange, constant_part_select_range_parser),
              node(ConstantRangeExpressionVariant::ConstantExpression, constant_expression_parser)))

TARV_RULE(genvar_expression, node(NodeKind::GenvarExpression, constant_expression_parser))

}  // namespace tarv_parser::parser::expressions::expressions
