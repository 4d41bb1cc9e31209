// Module parameter declarations (A.2.1.1). The parameter and local parameter
// declarations consume no `;`: their callers match it.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::declarations::declaration_types::module_parameter_declarations {

// `parameter type T = int` fails the first form (no data type or implicit
// type followed by a parameter assignment starts at `type`) and is read by
// the second.
TARV_RULE(parameter_declaration,
  alt(node(ParameterDeclarationVariant::DataTypeOrImplicit, K::Parameter,
           data_type_or_implicit_parser_parameter_declaration, list_of_param_assignments_parser),
      node(ParameterDeclarationVariant::TypeParameterDeclaration, K::Parameter, type_parameter_declaration_parser)))

TARV_RULE(local_parameter_declaration,
  alt(node(LocalParameterDeclarationVariant::DataTypeOrImplicit, K::Localparam,
           data_type_or_implicit_parser_local_parameter_declaration, list_of_param_assignments_parser),
      node(LocalParameterDeclarationVariant::TypeParameterDeclaration, K::Localparam,
           type_parameter_declaration_parser)))

TARV_RULE(type_parameter_declaration,
          node(NodeKind::TypeParameterDeclaration, K::Type, opt(forward_type_parser), list_of_type_assignments_parser))

TARV_RULE(specparam_declaration,
          node(NodeKind::SpecparamDeclaration, K::Specparam, opt(packed_dimension_parser),
               list_of_specparam_assignments_parser, K::SColon))

}  // namespace tarv_parser::parser::declarations::declaration_types::module_parameter_declarations
