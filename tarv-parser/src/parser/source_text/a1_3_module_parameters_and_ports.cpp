// Module parameters and ports (A.1.3): parameter port lists, the port lists of
// both header styles, the port declarations of non-ANSI bodies and the port
// direction keyword.
#include "tarv_parser/parser/fast_names.hpp"
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::source_text::module_parameters_and_ports {

// --- parameter port lists

// Bare assignments first (`#(W = 8, ...)`), then declarations, then `#()`;
// every form reads `#` `(` again.
TARV_RULE(parameter_port_list,
          alt(node(ParameterPortListVariant::ListOfParamAssignments, K::Pound, K::Paren,
                   list_of_param_assignments_parser, many(K::Comma, parameter_port_declaration_parser), K::EParen),
              node(ParameterPortListVariant::ParameterPortDeclarations, K::Pound, K::Paren,
                   sep_list(parameter_port_declaration_parser, K::Comma), K::EParen),
              node(ParameterPortListVariant::Empty, K::Pound, K::Paren, K::EParen)))

// A leading `type` reaches `data_type` first, which takes it only as a type
// reference `type(...)`.
TARV_RULE(parameter_port_declaration,
          alt(node(ParameterPortDeclarationVariant::ParameterDeclaration, parameter_declaration_parser),
              node(ParameterPortDeclarationVariant::LocalParameterDeclaration, local_parameter_declaration_parser),
              node(ParameterPortDeclarationVariant::DataTypeParamAssignments,
                   seq(data_type_parser, list_of_param_assignments_parser)),
              node(ParameterPortDeclarationVariant::TypeParameterDeclaration, type_parameter_declaration_parser)))

// --- non-ANSI port lists

// A port may be empty, so `port` never backtracks: a list fails at the token
// where neither `,` nor `)` follows a port.
TARV_RULE(list_of_ports, node(NodeKind::ListOfPorts, K::Paren, sep_list(port_parser, K::Comma), K::EParen))

TARV_RULE(port, alt(node(PortVariant::Named, K::Period, port_identifier_parser, K::Paren,
                         opt(port_expression_parser), K::EParen),
                    node(PortVariant::PortExpression, opt(port_expression_parser))))

TARV_RULE(port_expression,
          alt(node(PortExpressionVariant::PortReference, port_reference_parser),
              node(PortExpressionVariant::Braced, braced_list(port_reference_parser))))

TARV_RULE(port_reference, node(NodeKind::PortReference, port_identifier_parser, constant_select_parser))

// --- port declarations

// Each form reads the attribute list again; only the last one starts with an
// identifier, so two plain names are an interface port.
TARV_RULE(port_declaration,
          alt(node(PortDeclarationVariant::InoutDeclaration, attribute_instance_vec_parser, inout_declaration_parser),
              node(PortDeclarationVariant::InputDeclaration, attribute_instance_vec_parser, input_declaration_parser),
              node(PortDeclarationVariant::OutputDeclaration, attribute_instance_vec_parser, output_declaration_parser),
              node(PortDeclarationVariant::RefDeclaration, attribute_instance_vec_parser, ref_declaration_parser),
              node(PortDeclarationVariant::InterfacePortDeclaration, attribute_instance_vec_parser,
                   interface_port_declaration_parser)))

TARV_RULE(port_direction, keywords(PortDirectionVariant{}, K::Input, K::Output, K::Inout, K::Ref))

// --- ANSI port lists

TARV_RULE(list_of_port_declarations,
          node(NodeKind::ListOfPortDeclarations, K::Paren,
               opt(seq(attribute_instance_vec_parser, ansi_port_declaration_parser),
                   many(K::Comma, attribute_instance_vec_parser, ansi_port_declaration_parser)),
               K::EParen))

namespace {

// A bare name that a `,` or `)` follows, the commonest port after the first of
// a list: either header would take the name and leave no port name, so the
// variable form without a header is the one that succeeds.
std::optional<Piece> bare_port_name(TokenStream& s) {
  if (s.remaining() < 2) return std::nullopt;
  const TokenKind after = s.tokens()[s.position() + 1].kind;
  if (after != K::Comma && after != K::EParen) return std::nullopt;
  const std::optional<Piece> id = fast_names::identifier_leaf(s);
  if (!id) return std::nullopt;
  return wrap_all(s, *id, NodeKind::PortIdentifier, NodeKind::AnsiVariablePortDeclaration,
                  AnsiPortDeclarationVariant::AnsiVariablePortDeclaration);
}

}  // namespace

TARV_RULE(ansi_port_declaration,
          fast_shortcut(bare_port_name,
                        alt(node(AnsiPortDeclarationVariant::AnsiNetPortDeclaration, ansi_net_port_declaration_parser),
                            node(AnsiPortDeclarationVariant::AnsiVariablePortDeclaration,
                                 ansi_variable_port_declaration_parser),
                            node(AnsiPortDeclarationVariant::AnsiConstantPortDeclaration,
                                 ansi_constant_port_declaration_parser))))

// A header once read is kept: a lone name taken as an interface name leaves
// no port name, and the declaration falls to the variable form.
TARV_RULE(ansi_net_port_declaration,
          node(NodeKind::AnsiNetPortDeclaration, opt(net_or_interface_port_header_parser), port_identifier_parser,
               many(unpacked_dimension_parser), opt(K::Eq, constant_expression_parser)))

TARV_RULE(ansi_variable_port_declaration,
          node(NodeKind::AnsiVariablePortDeclaration, opt(variable_port_header_parser), port_identifier_parser,
               many(variable_dimension_parser), opt(K::Eq, constant_expression_parser)))

TARV_RULE(ansi_constant_port_declaration,
          node(NodeKind::AnsiConstantPortDeclaration, opt(port_direction_parser), K::Period, port_identifier_parser,
               K::Paren, opt(expression_parser), K::EParen))

// The interface header first: any plain name is read as an interface name.
TARV_RULE(net_or_interface_port_header,
          alt(node(NetOrInterfacePortHeaderVariant::InterfacePortHeader, interface_port_header_parser),
              node(NetOrInterfacePortHeaderVariant::NetPortHeader, net_port_header_parser)))

TARV_RULE(net_port_header, node(NodeKind::NetPortHeader, opt(port_direction_parser), net_port_type_parser))

TARV_RULE(variable_port_header,
          node(NodeKind::VariablePortHeader, opt(port_direction_parser), variable_port_type_parser))

TARV_RULE(interface_port_header,
          alt(node(InterfacePortHeaderVariant::InterfaceIdentifier, interface_identifier_parser,
                   opt(K::Period, modport_identifier_parser)),
              node(InterfacePortHeaderVariant::Interface, K::Interface, opt(K::Period, modport_identifier_parser))))

}  // namespace tarv_parser::parser::source_text::module_parameters_and_ports
