// Port declarations (A.2.1.2) of non-ANSI port lists. None consumes the `;`.
// The net form of input and output goes first and takes every type that does
// not begin with `var`.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::declarations::declaration_types::port_declarations {

TARV_RULE(inout_declaration,
          node(NodeKind::InoutDeclaration, K::Inout, net_port_type_parser, list_of_port_identifiers_parser))

TARV_RULE(input_declaration,
  alt(node(InputDeclarationVariant::Net, K::Input, net_port_type_parser, list_of_port_identifiers_parser),
      node(InputDeclarationVariant::Variable, K::Input, variable_port_type_parser,
           list_of_variable_identifiers_parser)))

TARV_RULE(output_declaration,
  alt(node(OutputDeclarationVariant::Net, K::Output, net_port_type_parser, list_of_port_identifiers_parser),
      node(OutputDeclarationVariant::Variable, K::Output, variable_port_type_parser,
           list_of_variable_port_identifiers_parser)))

TARV_RULE(ref_declaration,
          node(NodeKind::RefDeclaration, K::Ref, variable_port_type_parser, list_of_variable_identifiers_parser))

TARV_RULE(interface_port_declaration,
  alt(node(InterfacePortDeclarationVariant::InterfaceIdentifier, interface_identifier_parser,
           list_of_interface_identifiers_parser),
      node(InterfacePortDeclarationVariant::ModportIdentifier, interface_identifier_parser, K::Period,
           modport_identifier_parser, list_of_interface_identifiers_parser)))

}  // namespace tarv_parser::parser::declarations::declaration_types::port_declarations
