// Interface instantiation (A.4.1.2): the module instance's shape under an
// interface name.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::instantiations::instantiation::interface_instantiation {

TARV_RULE(interface_instantiation,
  node(NodeKind::InterfaceInstantiation, interface_identifier_parser, opt(parameter_value_assignment_parser),
       hierarchical_instance_parser, many(K::Comma, hierarchical_instance_parser), K::SColon))

}  // namespace tarv_parser::parser::instantiations::instantiation::interface_instantiation
