// User-defined primitive declarations (A.5.1): the two header styles and the
// five declaration forms. End labels are kept as written, never compared.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::udp_declaration_and_instantiation::udp_declaration {

using V = UdpDeclarationVariant;

TARV_RULE(udp_nonansi_declaration,
  node(NodeKind::UdpNonansiDeclaration, attribute_instance_vec_parser, K::Primitive, udp_identifier_parser, K::Paren,
       udp_port_list_parser, K::EParen, K::SColon))

TARV_RULE(udp_ansi_declaration,
  node(NodeKind::UdpAnsiDeclaration, attribute_instance_vec_parser, K::Primitive, udp_identifier_parser, K::Paren,
       udp_declaration_port_list_parser, K::EParen, K::SColon))

TARV_RULE(udp_declaration,
  alt(node(V::Nonansi, udp_nonansi_declaration_parser, udp_port_declaration_parser, many(udp_port_declaration_parser),
           udp_body_parser, K::Endprimitive, end_label(udp_identifier_parser)),
      node(V::Ansi, udp_ansi_declaration_parser, udp_body_parser, K::Endprimitive,
           end_label(udp_identifier_parser)),
      node(V::ExternNonansi, K::Extern, udp_nonansi_declaration_parser),
      node(V::ExternAnsi, K::Extern, udp_ansi_declaration_parser),
      // `.*` is two tokens; blanks may stand between them.
      node(V::Wildcard, attribute_instance_vec_parser, K::Primitive, udp_identifier_parser, K::Paren, K::Period,
           K::Star, K::EParen, K::SColon, many(udp_port_declaration_parser), udp_body_parser, K::Endprimitive,
           end_label(udp_identifier_parser))))

}  // namespace tarv_parser::parser::udp_declaration_and_instantiation::udp_declaration
