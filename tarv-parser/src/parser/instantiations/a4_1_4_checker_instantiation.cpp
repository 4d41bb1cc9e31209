// Checker instantiation (A.4.1.4): one named instance, no parameters, and
// property actual arguments as connections.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::instantiations::instantiation::checker_instantiation {

TARV_RULE(checker_instantiation,
  node(NodeKind::CheckerInstantiation, ps_checker_identifier_parser, name_of_instance_parser, K::Paren,
       opt(list_of_checker_port_connections_parser), K::EParen, K::SColon))

// Named first: an ordered connection may be empty and so never fails.
TARV_RULE(list_of_checker_port_connections,
  alt(node(ListOfCheckerPortConnectionsVariant::Named, named_checker_port_connection_parser,
           many(K::Comma, named_checker_port_connection_parser)),
      node(ListOfCheckerPortConnectionsVariant::Ordered, ordered_checker_port_connection_parser,
           many(K::Comma, ordered_checker_port_connection_parser))))

TARV_RULE(ordered_checker_port_connection,
  node(NodeKind::OrderedCheckerPortConnection, attribute_instance_vec_parser, opt(property_actual_arg_parser)))

TARV_RULE(named_checker_port_connection,
  alt(node(NamedCheckerPortConnectionVariant::ByName, attribute_instance_vec_parser, K::Period,
           formal_port_identifier_parser, opt(K::Paren, opt(property_actual_arg_parser), K::EParen)),
      node(NamedCheckerPortConnectionVariant::Wildcard, attribute_instance_vec_parser, K::Period, K::Star)))

}  // namespace tarv_parser::parser::instantiations::instantiation::checker_instantiation
