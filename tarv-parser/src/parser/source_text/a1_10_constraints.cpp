// Constraints (A.1.10): constraint declarations, prototypes and blocks,
// constraint expressions and sets, and weighted distributions.
//
// Constraint expressions and sets recurse into each other. An implication
// chain `a -> b -> c -> { ... }` is first read whole as an expression at each
// level and fails at its set; the expression rule is remembered by position,
// so each level re-reads only its own operand and the chain stays linear.
#include "item_parts.hpp"

namespace tarv_parser::parser::source_text::constraints {

using namespace item_parts;

using CE = ConstraintExpressionVariant;

namespace {
// One above the left power of `->` and `<->`: the implication's expression
// ends before its arrow.
constexpr BindingPower kImplicationOperand = 3;
}  // namespace

// --- declarations and blocks

TARV_RULE(constraint_declaration,
          node(NodeKind::ConstraintDeclaration, opt(K::Static), K::Constraint, opt_dynamic_override_specifiers_parser,
               constraint_identifier_parser, constraint_block_parser))

// Fails at the `{` of a constraint with a body, which the declaration takes.
TARV_RULE(constraint_prototype,
          node(NodeKind::ConstraintPrototype, opt(constraint_prototype_qualifier_parser), opt(K::Static),
               K::Constraint, opt_dynamic_override_specifiers_parser, constraint_identifier_parser, K::SColon))

TARV_RULE(constraint_prototype_qualifier, keywords(ConstraintPrototypeQualifierVariant{}, K::Extern, K::Pure))

TARV_RULE(extern_constraint_declaration,
          node(NodeKind::ExternConstraintDeclaration, opt(K::Static), K::Constraint,
               opt_dynamic_override_specifiers_parser, class_scope_parser, constraint_identifier_parser,
               constraint_block_parser))

TARV_RULE(constraint_block, node(NodeKind::ConstraintBlock, K::Brace, many(constraint_block_item_parser), K::EBrace))

TARV_RULE(constraint_block_item,
          alt(node(ConstraintBlockItemVariant::Solve, K::Solve, solve_before_list_parser, K::Before,
                   solve_before_list_parser, K::SColon),
              node(ConstraintBlockItemVariant::ConstraintExpression, constraint_expression_parser)))

TARV_RULE(solve_before_list, node(NodeKind::SolveBeforeList, sep_list(constraint_primary_parser, K::Comma)))

// --- constraint expressions

// The expression form comes before the implication and reads `a -> b;` as
// one expression; only an implication whose right side is no expression (a
// braced set, `if`, ...) reaches the implication form.
TARV_RULE(constraint_expression,
          alt(node(CE::UniquenessConstraint, uniqueness_constraint_parser, K::SColon),
              node(CE::If, K::If, K::Paren, expression_parser, K::EParen, constraint_set_parser,
                   opt(K::Else, constraint_set_parser)),
              node(CE::Foreach, K::Foreach, K::Paren, ps_or_hierarchical_array_identifier_parser, K::Bracket,
                   loop_variables_parser, K::EBracket, K::EParen, constraint_set_parser),
              node(CE::DisableSoft, K::Disable, K::Soft, constraint_primary_parser, K::SColon),
              node(CE::ExpressionOrDist, opt(K::Soft), expression_or_dist_parser, K::SColon),
              node(CE::Implication, arg(expression_bp_parser, kImplicationOperand), K::MinusGt,
                   constraint_set_parser)))

// A single constraint first: `{ };` is a constraint on an empty
// concatenation, `{ }` alone an empty set.
TARV_RULE(constraint_set,
          alt(node(ConstraintSetVariant::ConstraintExpression, constraint_expression_parser),
              node(ConstraintSetVariant::Braced, K::Brace, many(constraint_expression_parser), K::EBrace)))

TARV_RULE(uniqueness_constraint,
          node(NodeKind::UniquenessConstraint, K::Unique, K::Brace, range_list_parser, K::EBrace))

TARV_RULE(constraint_primary,
          node(NodeKind::ConstraintPrimary, opt(implicit_class_handle_or_class_scope_parser),
               hierarchical_identifier_parser, select_parser, opt(K::Paren, K::EParen)))

// --- distributions

// A distribution that does not parse is left unread: the expression stands
// alone and the caller meets the `dist`.
TARV_RULE(expression_or_dist,
          node(NodeKind::ExpressionOrDist, expression_parser, opt(K::Dist, K::Brace, dist_list_parser, K::EBrace)))

TARV_RULE(dist_list, node(NodeKind::DistList, sep_list(dist_item_parser, K::Comma)))

TARV_RULE(dist_item, alt(node(DistItemVariant::ValueRange, value_range_parser, opt(dist_weight_parser)),
                         node(DistItemVariant::Default, K::Default, K::ColonSlash, expression_parser)))

// A weight's span is that of its expression: the operator is read but not
// spanned.
TARV_RULE(dist_weight, alt(node(DistWeightVariant::ColonEq, silent(K::ColonEq), expression_parser),
                           node(DistWeightVariant::ColonSlash, silent(K::ColonSlash), expression_parser)))

}  // namespace tarv_parser::parser::source_text::constraints
