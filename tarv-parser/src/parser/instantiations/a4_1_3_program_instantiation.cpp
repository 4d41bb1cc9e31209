// Program instantiation (A.4.1.3): the module instance's shape under a program
// name.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::instantiations::instantiation::program_instantiation {

TARV_RULE(program_instantiation,
  node(NodeKind::ProgramInstantiation, program_identifier_parser, opt(parameter_value_assignment_parser),
       hierarchical_instance_parser, many(K::Comma, hierarchical_instance_parser), K::SColon))

}  // namespace tarv_parser::parser::instantiations::instantiation::program_instantiation
