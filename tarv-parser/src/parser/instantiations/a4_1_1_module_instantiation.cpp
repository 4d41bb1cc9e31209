// Module instantiation (A.4.1.1): instances with their names and unpacked
// dimensions, parameter value assignments and port connections. No rule looks
// names up, so the caller's try order decides what kind of instance a text is.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::instantiations::instantiation::module_instantiation {

TARV_RULE(module_instantiation,
  node(NodeKind::ModuleInstantiation, module_identifier_parser, opt(parameter_value_assignment_parser),
       hierarchical_instance_parser, many(K::Comma, hierarchical_instance_parser), K::SColon))

// `#()` holds no list: it is common in class code (`cls#()::x`) and legal.
TARV_RULE(parameter_value_assignment,
  node(NodeKind::ParameterValueAssignment, K::Pound, K::Paren, opt(list_of_parameter_value_assignments_parser),
       K::EParen))

// Ordered first; once one kind has started the list never switches to the other.
TARV_RULE(list_of_parameter_value_assignments,
  alt(node(ListOfParameterValueAssignmentsVariant::Ordered, ordered_parameter_assignment_parser,
           many(K::Comma, ordered_parameter_assignment_parser)),
      node(ListOfParameterValueAssignmentsVariant::Named, named_parameter_assignment_parser,
           many(K::Comma, named_parameter_assignment_parser))))

TARV_RULE(ordered_parameter_assignment, node(NodeKind::OrderedParameterAssignment, param_expression_parser))

TARV_RULE(named_parameter_assignment,
  node(NodeKind::NamedParameterAssignment, K::Period, parameter_identifier_parser, K::Paren,
       opt(param_expression_parser), K::EParen))

// The connection list succeeds on any input, so the list is always present.
TARV_RULE(hierarchical_instance,
  node(NodeKind::HierarchicalInstance, name_of_instance_parser, K::Paren, opt(list_of_port_connections_parser),
       K::EParen))

TARV_RULE(name_of_instance,
  node(NodeKind::NameOfInstance, instance_identifier_parser, many(unpacked_dimension_parser)))

// Named first: an ordered connection may be empty and so never fails.
TARV_RULE(list_of_port_connections,
  alt(node(ListOfPortConnectionsVariant::Named, named_port_connection_parser,
           many(K::Comma, named_port_connection_parser)),
      node(ListOfPortConnectionsVariant::Ordered, ordered_port_connection_parser,
           many(K::Comma, ordered_port_connection_parser))))

TARV_RULE(ordered_port_connection,
  node(NodeKind::OrderedPortConnection, attribute_instance_vec_parser, opt(expression_parser)))

TARV_RULE(named_port_connection,
  alt(node(NamedPortConnectionVariant::PortByName, attribute_instance_vec_parser, K::Period, port_identifier_parser,
           opt(K::Paren, opt(expression_parser), K::EParen)),
      node(NamedPortConnectionVariant::Wildcard, attribute_instance_vec_parser, K::Period, K::Star)))

}  // namespace tarv_parser::parser::instantiations::instantiation::module_instantiation
