// Net and variable types (A.2.2.1): the class scope that scoped names stand on.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::declarations::declaration_data_types::net_and_variable_types {

// A class scope ends before the name it qualifies: a package scope counts only
// when a name and another `::` follow it, and each further `::` class step only
// when another `::` follows the step.
TARV_RULE(class_scope,
          node(NodeKind::ClassScope,
               node(NodeKind::ClassType,
                    node(NodeKind::PsClassIdentifier,
                         opt(package_scope_parser, look(identifier_parser, K::ColonColon)), class_identifier_parser),
                    opt(parameter_value_assignment_parser),
                    many(K::ColonColon, class_identifier_parser, opt(parameter_value_assignment_parser),
                         look(K::ColonColon))),
               K::ColonColon))

}  // namespace tarv_parser::parser::declarations::declaration_data_types::net_and_variable_types
