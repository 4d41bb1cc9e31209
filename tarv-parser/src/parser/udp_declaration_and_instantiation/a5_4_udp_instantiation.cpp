// User-defined primitive instantiation (A.5.4). Any name is accepted: no rule
// knows which names are declared primitives.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::udp_declaration_and_instantiation::udp_instantiation {

TARV_RULE(udp_instantiation,
  node(NodeKind::UdpInstantiation, udp_identifier_parser, opt(drive_strength_parser), opt(delay2_parser),
       udp_instance_parser, many(K::Comma, udp_instance_parser), K::SColon))

TARV_RULE(udp_instance,
  node(NodeKind::UdpInstance, opt(name_of_instance_parser), K::Paren, output_terminal_parser, K::Comma,
       input_terminal_parser, many(K::Comma, input_terminal_parser), K::EParen))

}  // namespace tarv_parser::parser::udp_declaration_and_instantiation::udp_instantiation
