// Patterns and assignment patterns (A.6.7.1): the pattern after `matches`,
// the assignment pattern with its four brace forms and their keys, the typed
// assignment pattern expression and the assignment-pattern left-side values.
//
// `'{` and `.*` are two tokens each; the rules match them one after the other
// and never look at the text between them.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::behavioral_statements::patterns {

using namespace tarv_parser::parser::grammar;

// The four assignment-pattern forms all start at the same `'{` and each
// re-parses the first element, and a primary and a constant primary both try
// the assignment pattern at one position. Remembering the pattern expression
// by position makes a nest of patterns cost one parse per level.
inline constexpr MemoRule kAssignmentPatternExpression{"assignment pattern expression"};

// --- pattern

using PV = PatternVariant;

TARV_RULE(pattern,
          alt(node(PV::Parenthesised, parenthesised(pattern_parser)),
              node(PV::VariableIdentifier, K::Period, variable_identifier_parser),
              node(PV::Wildcard, K::Period, K::Star),
              node(PV::ConstantExpression, constant_expression_parser), tagged_pattern_arm_parser,
              pattern_list_arm_parser, member_pattern_list_arm_parser))

// The pattern after `matches` in an expression: the same forms, its constant
// expression stopping at the caller's binding power; nested patterns are full.
template <class Min>
constexpr auto pattern_forms(Min min) {
  return alt(node(PV::Parenthesised, parenthesised(pattern_parser)),
             node(PV::VariableIdentifier, K::Period, variable_identifier_parser), node(PV::Wildcard, K::Period, K::Star),
             node(PV::ConstantExpression, arg(constant_expression_bp_parser, min)), tagged_pattern_arm_parser,
             pattern_list_arm_parser, member_pattern_list_arm_parser);
}

Result<Piece> pattern_bp_parser(TokenStream& s, BindingPower min) { return pattern_forms(min)(s); }
TARV_FIRST_TAKES(pattern_bp_parser, false, pattern_forms(BindingPower{0}), pattern_forms(BindingPower{0}))

// The optional pattern is tried whatever follows the member name.
TARV_RULE(tagged_pattern_arm, node(PV::Tagged, K::Tagged, member_identifier_parser, opt(pattern_parser)))

TARV_RULE(pattern_list_arm, node(PV::List, K::Apost, braced_list(pattern_parser)))

TARV_RULE(member_pattern_list_arm,
          node(PV::Members, K::Apost,
               braced(member_identifier_parser, K::Colon, pattern_parser,
                      many(K::Comma, member_identifier_parser, K::Colon, pattern_parser))))

// --- assignment pattern

// Positional first: a keyed list reaches the keyed forms when the positional
// form stops at the first `:`. A key rule that returned is never asked again
// for a longer key inside the same form.
using AV = AssignmentPatternVariant;

TARV_RULE(assignment_pattern,
          alt(node(AV::Positional, K::Apost, braced_list(expression_parser)),
              node(AV::Structure, K::Apost,
                   braced(structure_pattern_key_parser, K::Colon, expression_parser,
                          many(K::Comma, structure_pattern_key_parser, K::Colon, expression_parser))),
              node(AV::Array, K::Apost,
                   braced(array_pattern_key_parser, K::Colon, expression_parser,
                          many(K::Comma, array_pattern_key_parser, K::Colon, expression_parser))),
              node(AV::Replication, K::Apost, braced(constant_expression_parser, braced_list(expression_parser)))))

// `default` is tried before the simple type, unlike the variant order.
TARV_RULE(assignment_pattern_key,
          alt(node(AssignmentPatternKeyVariant::Default, K::Default),
              node(AssignmentPatternKeyVariant::SimpleType, simple_type_parser)))

TARV_RULE(structure_pattern_key,
          alt(node(StructurePatternKeyVariant::MemberIdentifier, member_identifier_parser),
              node(StructurePatternKeyVariant::AssignmentPatternKey, assignment_pattern_key_parser)))

TARV_RULE(array_pattern_key,
          alt(node(ArrayPatternKeyVariant::ConstantExpression, constant_expression_parser),
              node(ArrayPatternKeyVariant::AssignmentPatternKey, assignment_pattern_key_parser)))

// --- assignment pattern expressions and left-side values

// A type parsed before a pattern that then fails is dropped with it: the
// caller (a primary) goes on to its cast alternative. The pattern's `'` comes
// after a type that is a name or a keyword: the fast pass looks for it first.
TARV_RULE(assignment_pattern_expression,
          seq(fast_needs_ahead(K::Apost),
              memo(kAssignmentPatternExpression,
                   node(NodeKind::AssignmentPatternExpression, opt(assignment_pattern_expression_type_parser),
                        assignment_pattern_parser))))

// Any name satisfies the type-identifier form, so a parameter name in front of
// a pattern is held as a type identifier; names are never looked up.
TARV_RULE(assignment_pattern_expression_type,
          alt(node(AssignmentPatternExpressionTypeVariant::PsTypeIdentifier, ps_type_identifier_parser),
              node(AssignmentPatternExpressionTypeVariant::PsParameterIdentifier, ps_parameter_identifier_parser),
              node(AssignmentPatternExpressionTypeVariant::IntegerAtomType, integer_atom_type_parser),
              node(AssignmentPatternExpressionTypeVariant::TypeReference, type_reference_parser)))

TARV_RULE(constant_assignment_pattern_expression,
          node(NodeKind::ConstantAssignmentPatternExpression, assignment_pattern_expression_parser))

TARV_RULE(assignment_pattern_net_lvalue,
          node(NodeKind::AssignmentPatternNetLvalue, K::Apost, braced_list(net_lvalue_parser)))

TARV_RULE(assignment_pattern_variable_lvalue,
          node(NodeKind::AssignmentPatternVariableLvalue, K::Apost, braced_list(variable_lvalue_parser)))

}  // namespace tarv_parser::parser::behavioral_statements::patterns
