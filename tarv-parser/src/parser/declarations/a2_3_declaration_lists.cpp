// Declaration lists (A.2.3): one element, then `,` element pairs. A comma is
// taken only with a whole element after it, so a caller may follow a list
// with a comma-separated repetition of its own.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::declarations::declaration_lists {

// --- assignment lists: each element is one node

TARV_RULE(list_of_defparam_assignments,
          node(NodeKind::ListOfDefparamAssignments, sep_list(defparam_assignment_parser, K::Comma)))
TARV_RULE(list_of_net_decl_assignments,
          node(NodeKind::ListOfNetDeclAssignments, sep_list(net_decl_assignment_parser, K::Comma)))
TARV_RULE(list_of_param_assignments,
          node(NodeKind::ListOfParamAssignments, sep_list(param_assignment_parser, K::Comma)))
TARV_RULE(list_of_specparam_assignments,
          node(NodeKind::ListOfSpecparamAssignments, sep_list(specparam_assignment_parser, K::Comma)))
TARV_RULE(list_of_type_assignments,
          node(NodeKind::ListOfTypeAssignments, sep_list(type_assignment_parser, K::Comma)))
TARV_RULE(list_of_variable_decl_assignments,
          node(NodeKind::ListOfVariableDeclAssignments, sep_list(variable_decl_assignment_parser, K::Comma)))

// --- identifier lists: an element's parts are the list's own parts, so each
// tail pair is written out flat (comma, name, dimensions, default).

TARV_RULE(list_of_genvar_identifiers,
          node(NodeKind::ListOfGenvarIdentifiers, genvar_identifier_parser,
               many(seq(K::Comma, genvar_identifier_parser))))

TARV_RULE(list_of_udp_port_identifiers,
          node(NodeKind::ListOfUdpPortIdentifiers, port_identifier_parser,
               many(seq(K::Comma, port_identifier_parser))))

TARV_RULE(list_of_interface_identifiers,
          node(NodeKind::ListOfInterfaceIdentifiers, interface_identifier_parser, many(unpacked_dimension_parser),
               many(seq(K::Comma, interface_identifier_parser, many(unpacked_dimension_parser)))))

TARV_RULE(list_of_port_identifiers,
          node(NodeKind::ListOfPortIdentifiers, port_identifier_parser, many(unpacked_dimension_parser),
               many(seq(K::Comma, port_identifier_parser, many(unpacked_dimension_parser)))))

TARV_RULE(list_of_variable_identifiers,
          node(NodeKind::ListOfVariableIdentifiers, variable_identifier_parser, many(variable_dimension_parser),
               many(seq(K::Comma, variable_identifier_parser, many(variable_dimension_parser)))))

TARV_RULE(list_of_tf_variable_identifiers,
          node(NodeKind::ListOfTfVariableIdentifiers, port_identifier_parser, many(variable_dimension_parser),
               opt(K::Eq, expression_parser),
               many(seq(K::Comma, port_identifier_parser, many(variable_dimension_parser),
                        opt(K::Eq, expression_parser)))))

TARV_RULE(list_of_variable_port_identifiers,
          node(NodeKind::ListOfVariablePortIdentifiers, port_identifier_parser, many(variable_dimension_parser),
               opt(K::Eq, constant_expression_parser),
               many(seq(K::Comma, port_identifier_parser, many(variable_dimension_parser),
                        opt(K::Eq, constant_expression_parser)))))

}  // namespace tarv_parser::parser::declarations::declaration_lists
