// Method calls (A.8.2): root `.` body. The root is a restricted primary whose
// hierarchical form stops before the last `.` name, so that the method's `.`
// and name stay for the call; the body is an array manipulation call (which
// every identifier starts), a randomize call or a plain method name.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::expressions::subroutine_calls {

namespace {
using P = PrimaryVariant;
constexpr auto kArguments = opt(K::Paren, list_of_arguments_parser, K::EParen);
}  // namespace

// Roots and bodies hold expressions that may hold method calls again: the node
// guards the stack. The root is a primary-like run before the `.`: the fast
// pass looks for it first, as every primary tries the call forms.
TARV_RULE(method_call, node(NodeKind::MethodCall, fast_needs_ahead(K::Period), method_call_root_parser, K::Period,
                            method_call_body_parser))

TARV_RULE(method_call_root, alt(node(MethodCallRootVariant::Primary, primary_parser_method_root),
                                node(MethodCallRootVariant::ImplicitClassHandle, implicit_class_handle_parser)))

// The hierarchical form is refused when `(` follows: that is a call, not a root.
TARV_RULE_FN(primary_parser_method_root,
          alt(node(P::Dollar, K::Dollar), node(P::Null, K::Null), node(P::This, K::This),
              node(P::AssignmentPatternExpression, assignment_pattern_expression_parser),
              node(P::PrimaryLiteral, primary_literal_parser),
              node(P::HierarchicalIdentifier, opt(class_qualifier_or_package_scope_parser),
                   hierarchical_identifier_parser_method_root, select_parser_method_root, not_followed_by(K::Paren)),
              node(P::EmptyUnpackedArrayConcatenation, empty_unpacked_array_concatenation_parser),
              node(P::Concatenation, concatenation_parser, opt_bracketed(range_expression_parser)),
              node(P::MultipleConcatenation, multiple_concatenation_parser, opt_bracketed(range_expression_parser)),
              node(P::LetExpression, let_expression_parser),
              node(P::MintypmaxExpression, parenthesised(mintypmax_expression_parser)),
              node(P::StreamingConcatenation, streaming_concatenation_parser),
              node(P::SequenceMethodCall, sequence_method_call_parser)))

// --- bodies

TARV_RULE(method_call_body,
          alt(node(MethodCallBodyVariant::BuiltInMethodCall, built_in_method_call_parser),
              node(MethodCallBodyVariant::MethodIdentifier, method_identifier_parser, attribute_instance_vec_parser,
                   kArguments)))

TARV_RULE(built_in_method_call, alt(node(BuiltInMethodCallVariant::ArrayManipulationCall, array_manipulation_call_parser),
                                    node(BuiltInMethodCallVariant::RandomizeCall, randomize_call_parser)))

TARV_RULE(array_manipulation_call,
          node(NodeKind::ArrayManipulationCall, array_method_name_parser, attribute_instance_vec_parser, kArguments,
               opt(K::With, parenthesised(expression_parser))))

TARV_RULE(array_method_name,
          alt(node(ArrayMethodNameVariant::MethodIdentifier, method_identifier_parser),
              node(ArrayMethodNameVariant::Unique, K::Unique), node(ArrayMethodNameVariant::And, K::And),
              node(ArrayMethodNameVariant::Or, K::Or), node(ArrayMethodNameVariant::Xor, K::Xor)))

// --- the root's name and select

// A step counts only when another name and `.` follow: the last `.` name is
// the method's.
TARV_RULE_FN(hierarchical_identifier_parser_method_root,
          node(NodeKind::HierarchicalIdentifier, opt(K::DollarRoot, K::Period),
               many(identifier_parser, constant_bit_select_parser, K::Period, look(identifier_parser, K::Period)),
               identifier_parser))

// Member steps count only when a member and then `.` or `[` follow; the last
// member only when `.` or `[` follows it.
TARV_RULE_FN(select_parser_method_root,
          node(NodeKind::Select,
               opt(many(K::Period, member_identifier_parser, bit_select_parser,
                        look(K::Period, member_identifier_parser, one_of(K::Period, K::Bracket))),
                   K::Period, member_identifier_parser, look(one_of(K::Period, K::Bracket))),
               bit_select_parser, opt_bracketed(part_select_range_parser)))

}  // namespace tarv_parser::parser::expressions::subroutine_calls
