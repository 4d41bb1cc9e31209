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
inline constexpr MemoRule kAssignmentPatternExpression{"assignment pattern"};

// --- pattern

TARV_RULE(pattern,
          alt(node(PatternVariant::Parenthesized, K::Paren, pattern_parser, K::EParen),
              node(PatternVariant::Variable, K::Period, variable_identifier_parser),
              node(PatternVariant::Wildcard, K::Period, K::Star),
              node(PatternVariant::ConstantExpression, constant_expression_parser),
              tagged_pattern_arm_parser, pattern_list_arm_parser, member_pattern_list_arm_parser))

// The optional pattern is tried whatever follows the member name.
TARV_RULE(tagged_pattern_arm,
          node(PatternVariant::Tagged, K::Tagged, member_identifier_parser, opt(pattern_parser)))

TARV_RULE(pattern_list_arm,
          node(PatternVariant::List, K::Apost, K::Brace, pattern_parser, many(K::Comma, pattern_parser),
               K::EBrace))

TARV_RULE(member_pattern_list_arm,
          node(PatternVariant::MemberList, K::Apost, K::Brace, member_identifier_parser, K::Colon,
               pattern_parser, many(K::Comma, member_identifier_parser, K::Colon, pattern_parser),
               K::EBrace))

// --- assignment pattern

// Positional first: a keyed list reaches the keyed forms when the positional
// form stops at the first `:`. A key rule that returned is never asked again
// for a longer key inside the same form.
TARV_RULE(assignment_pattern,
          alt(node(AssignmentPatternVariant::Positional, K::Apost, K::Brace, expression_parser,
                   many(K::Comma, expression_parser), K::EBrace),
              node(AssignmentPatternVariant::Structure, K::Apost, K::Brace, structure_pattern_key_parser,
                   K::Colon, expression_parser,
                   many(K::Comma, structure_pattern_key_parser, K::Colon, expression_parser), K::EBrace),
              node(AssignmentPatternVariant::Array, K::Apost, K::Brace, array_pattern_key_parser, K::Colon,
                   expression_parser, many(K::Comma, array_pattern_key_parser, K::Colon, expression_parser),
                   K::EBrace),
              node(AssignmentPatternVariant::Replication, K::Apost, K::Brace, constant_expression_parser,
                   K::Brace, expression_parser, many(K::Comma, expression_parser), K::EBrace, K::EBrace)))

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
// caller (a primary) goes on to its cast alternative.
TARV_RULE(assignment_pattern_expression,
          memo(kAssignmentPatternExpression,
               node(NodeKind::AssignmentPatternExpression, opt(assignment_pattern_expression_type_parser),
                    assignment_pattern_parser)))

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
          node(NodeKind::AssignmentPatternNetLvalue, K::Apost, K::Brace, net_lvalue_parser,
               many(K::Comma, net_lvalue_parser), K::EBrace))

TARV_RULE(assignment_pattern_variable_lvalue,
          node(NodeKind::AssignmentPatternVariableLvalue, K::Apost, K::Brace, variable_lvalue_parser,
               many(K::Comma, variable_lvalue_parser), K::EBrace))

}  // namespace tarv_parser::parser::behavioral_statements::patterns
