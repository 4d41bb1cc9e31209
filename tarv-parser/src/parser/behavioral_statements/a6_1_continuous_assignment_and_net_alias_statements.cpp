// Continuous assignments and net aliases. The net form of `assign` is tried
// first and is final when it parses, whatever the targets are declared as.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::behavioral_statements::continuous_assignment_and_net_alias_statements {


TARV_RULE(continuous_assign,
          alt(node(ContinuousAssignVariant::ListOfNetAssignments, K::Assign, opt(drive_strength_parser), opt(delay3_parser),
                   list_of_net_assignments_parser, K::SColon),
              node(ContinuousAssignVariant::ListOfVariableAssignments, K::Assign, opt(delay_control_parser),
                   list_of_variable_assignments_parser, K::SColon)))

TARV_RULE(list_of_net_assignments,
          node(NodeKind::ListOfNetAssignments, sep_list(net_assignment_parser, K::Comma)))

TARV_RULE(list_of_variable_assignments,
          node(NodeKind::ListOfVariableAssignments, sep_list(variable_assignment_parser, K::Comma)))

TARV_RULE(net_alias,
          node(NodeKind::NetAlias, K::Alias, net_lvalue_parser, K::Eq, net_lvalue_parser,
               many(K::Eq, net_lvalue_parser), K::SColon))

TARV_RULE(net_assignment, node(NodeKind::NetAssignment, net_lvalue_parser, K::Eq, expression_parser))

}  // namespace tarv_parser::parser::behavioral_statements::continuous_assignment_and_net_alias_statements
