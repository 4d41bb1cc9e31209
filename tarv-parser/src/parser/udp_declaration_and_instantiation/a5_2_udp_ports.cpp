// User-defined primitive ports (A.5.2): bare names in a non-ANSI header, port
// declarations in an ANSI header and after the header. No range, data type or
// net type is accepted.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::udp_declaration_and_instantiation::udp_ports {

TARV_RULE(udp_port_list,
  node(NodeKind::UdpPortList, output_port_identifier_parser, K::Comma, input_port_identifier_parser,
       many(K::Comma, input_port_identifier_parser)))

TARV_RULE(udp_declaration_port_list,
  node(NodeKind::UdpDeclarationPortList, udp_output_declaration_parser, K::Comma, udp_input_declaration_parser,
       many(K::Comma, udp_input_declaration_parser)))

TARV_RULE(udp_port_declaration,
  alt(node(UdpPortDeclarationVariant::UdpOutputDeclaration, udp_output_declaration_parser, K::SColon),
      node(UdpPortDeclarationVariant::UdpInputDeclaration, udp_input_declaration_parser, K::SColon),
      node(UdpPortDeclarationVariant::UdpRegDeclaration, udp_reg_declaration_parser, K::SColon)))

// The plain form first, so `output q = 0` stops before `=`.
TARV_RULE(udp_output_declaration,
  alt(node(UdpOutputDeclarationVariant::Plain, attribute_instance_vec_parser, K::Output, port_identifier_parser),
      node(UdpOutputDeclarationVariant::OutputReg, attribute_instance_vec_parser, K::Output, K::Reg,
           port_identifier_parser, opt(K::Eq, constant_expression_parser))))

// A comma followed by `input` ends the names: it opens the next declaration
// of an ANSI port list.
TARV_RULE(udp_input_declaration,
  node(NodeKind::UdpInputDeclaration, attribute_instance_vec_parser, K::Input,
       node(NodeKind::ListOfUdpPortIdentifiers, port_identifier_parser, many(K::Comma, port_identifier_parser))))

TARV_RULE(udp_reg_declaration,
  node(NodeKind::UdpRegDeclaration, attribute_instance_vec_parser, K::Reg, variable_identifier_parser))

}  // namespace tarv_parser::parser::udp_declaration_and_instantiation::udp_ports
