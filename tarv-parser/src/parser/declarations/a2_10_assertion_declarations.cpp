// Assertion declarations (A.2.10): property and sequence declarations with
// their ports and formal types, local variable declarations, and the uses of
// named properties and sequences (instances, argument lists, method calls).
#include "assertion_parts.hpp"

namespace tarv_parser::parser::declarations::assertion_declarations {

using namespace tarv_parser::parser::grammar;

// --- declarations

TARV_RULE(assertion_item_declaration,
          alt(node(AssertionItemDeclarationVariant::PropertyDeclaration, property_declaration_parser),
              node(AssertionItemDeclarationVariant::SequenceDeclaration, sequence_declaration_parser),
              node(AssertionItemDeclarationVariant::LetDeclaration, let_declaration_parser)))

// The end label is not compared with the declared name.
TARV_RULE(property_declaration,
          node(NodeKind::PropertyDeclaration, K::Property, property_identifier_parser,
               opt(K::Paren, opt(property_port_list_parser), K::EParen), K::SColon,
               many(assertion_variable_declaration_parser), property_spec_parser, opt(K::SColon), K::Endproperty,
               end_label(property_identifier_parser)))

TARV_RULE(sequence_declaration,
          node(NodeKind::SequenceDeclaration, K::Sequence, sequence_identifier_parser,
               opt(K::Paren, opt(sequence_port_list_parser), K::EParen), K::SColon,
               many(assertion_variable_declaration_parser), sequence_expr_parser, opt(K::SColon), K::Endsequence,
               end_label(sequence_identifier_parser)))

TARV_RULE(property_port_list, node(NodeKind::PropertyPortList, sep_list(property_port_item_parser, K::Comma)))

TARV_RULE(sequence_port_list, node(NodeKind::SequencePortList, sep_list(sequence_port_item_parser, K::Comma)))

TARV_RULE(assertion_variable_declaration,
          node(NodeKind::AssertionVariableDeclaration, var_data_type_parser, list_of_variable_decl_assignments_parser,
               K::SColon))

// [`:` block_identifier] after `end`, the join keywords, `endproperty` and
// `endsequence`: a `:` without a name after it is left for the caller.
TARV_RULE(optional_end_label, end_label(block_identifier_parser))

// --- ports and formal types

// A direction is accepted only after `local`; each optional part notes its miss.
TARV_RULE(property_port_item,
          node(NodeKind::PropertyPortItem, attribute_instance_vec_parser,
               opt(K::Local, opt(property_lvar_port_direction_parser)), property_formal_type_parser,
               formal_port_identifier_parser, many(variable_dimension_parser), opt(K::Eq, property_actual_arg_parser)))

TARV_RULE(sequence_port_item,
          node(NodeKind::SequencePortItem, attribute_instance_vec_parser,
               opt(K::Local, opt(sequence_lvar_port_direction_parser)), sequence_formal_type_parser,
               formal_port_identifier_parser, many(variable_dimension_parser), opt(K::Eq, sequence_actual_arg_parser)))

TARV_RULE(property_lvar_port_direction, node(NodeKind::PropertyLvarPortDirection, K::Input))

TARV_RULE(sequence_lvar_port_direction, keywords(SequenceLvarPortDirectionVariant{}, K::Input, K::Inout, K::Output))

// The keyword is tried before the sequence formal type although its variant comes second.
TARV_RULE(property_formal_type,
          alt(node(PropertyFormalTypeVariant::Property, K::Property),
              node(PropertyFormalTypeVariant::SequenceFormalType, sequence_formal_type_parser)))

// The data-type-or-implicit choice takes a type only when the port name
// follows it, so a bare name is the port with an empty implicit type.
TARV_RULE(sequence_formal_type,
          alt(node(SequenceFormalTypeVariant::DataTypeOrImplicit, data_type_or_implicit_parser_sequence_formal_type),
              node(SequenceFormalTypeVariant::Sequence, K::Sequence),
              node(SequenceFormalTypeVariant::Untyped, K::Untyped)))

// --- instances and argument lists

TARV_RULE(property_instance,
          node(NodeKind::PropertyInstance, ps_or_hierarchical_property_identifier_parser,
               opt(K::Paren, opt(property_list_of_arguments_parser), K::EParen)))

TARV_RULE(sequence_instance,
          node(NodeKind::SequenceInstance, ps_or_hierarchical_sequence_identifier_parser,
               opt(K::Paren, opt(sequence_list_of_arguments_parser), K::EParen)))

namespace {

// `.` identifier `(` [argument] `)`: five fields of the node, or of the pair with its `,`.
template <Result<Piece> (*Argument)(TokenStream&)>
constexpr auto named_argument = flat(K::Period, identifier_parser, K::Paren, opt(Argument), K::EParen);

// The named form comes first. In the positional form a `,` ends an element
// only when no `.` follows it, so named arguments can follow positional ones:
// p(a, .y(b)) is a positional a and a named y.
template <class Variant, Result<Piece> (*Argument)(TokenStream&)>
constexpr auto list_of_arguments =
    alt(node(Variant::Named, named_argument<Argument>, many(K::Comma, named_argument<Argument>)),
        node(Variant::Ordered, opt(Argument), many(K::Comma, not_followed_by(K::Period), opt(Argument)),
             many(K::Comma, named_argument<Argument>)));

}  // namespace

TARV_RULE(property_list_of_arguments, list_of_arguments<PropertyListOfArgumentsVariant, property_actual_arg_parser>)

TARV_RULE(sequence_list_of_arguments, list_of_arguments<SequenceListOfArgumentsVariant, sequence_actual_arg_parser>)

TARV_RULE(property_actual_arg,
          alt(node(PropertyActualArgVariant::PropertyExpr, property_expr_parser),
              node(PropertyActualArgVariant::SequenceActualArg, sequence_actual_arg_parser)))

// The event expression comes first and takes its own `or` and `,` lists.
TARV_RULE(sequence_actual_arg,
          alt(node(SequenceActualArgVariant::EventExpression, event_expression_parser),
              node(SequenceActualArgVariant::SequenceExpr, sequence_expr_parser),
              node(SequenceActualArgVariant::Dollar, K::Dollar)))

// Without an argument part the instance's hierarchical name swallows `.name`,
// so this succeeds only after `(...)`: s().triggered.
TARV_RULE(sequence_method_call,
          node(NodeKind::SequenceMethodCall, sequence_instance_parser, K::Period, method_identifier_parser))

}  // namespace tarv_parser::parser::declarations::assertion_declarations
