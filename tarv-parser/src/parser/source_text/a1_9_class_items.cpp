// Class items (A.1.9): properties, methods and their qualifiers, constraints,
// nested declarations and parameters of class bodies, the items of interface
// classes, and class constructors.
#include "item_parts.hpp"

namespace tarv_parser::parser::source_text::class_items {

using namespace item_parts;

// --- class items

// Attributes stand only before the six body forms; the parameter declarations
// and the empty item take none.
TARV_RULE(class_item,
          alt(attributed(form(ClassItemVariant::ClassProperty, class_property_parser),
                         form(ClassItemVariant::ClassMethod, class_method_parser),
                         form(ClassItemVariant::ClassConstraint, class_constraint_parser),
                         form(ClassItemVariant::ClassDeclaration, class_declaration_parser),
                         form(ClassItemVariant::InterfaceClassDeclaration, interface_class_declaration_parser),
                         form(ClassItemVariant::CovergroupDeclaration, covergroup_declaration_parser)),
              node(ClassItemVariant::LocalParameterDeclaration, local_parameter_declaration_parser, K::SColon),
              node(ClassItemVariant::ParameterDeclaration, parameter_declaration_parser, K::SColon),
              node(ClassItemVariant::Empty, K::SColon)))

// The `const` form first. The qualifiers are read before the data
// declaration, so a leading `static` is a qualifier, never a lifetime.
TARV_RULE(class_property,
          alt(node(ClassPropertyVariant::Const, K::Const, many(class_item_qualifier_parser), data_type_parser,
                   const_identifier_parser, opt(K::Eq, constant_expression_parser), K::SColon),
              node(ClassPropertyVariant::DataDeclaration, many(property_qualifier_parser), data_declaration_parser)))

// The function declaration is tried last: `pure virtual function f();` is a
// prototype and stops at its `;`. A constructor is no function declaration
// (`new` names no function) and no prototype.
TARV_RULE(class_method,
          alt(node(ClassMethodVariant::TaskDeclaration, many(method_qualifier_parser), task_declaration_parser),
              node(ClassMethodVariant::PureVirtualPrototype, K::Pure, K::Virtual, many(class_item_qualifier_parser),
                   method_prototype_parser, K::SColon),
              node(ClassMethodVariant::ExternPrototype, K::Extern, many(method_qualifier_parser),
                   method_prototype_parser, K::SColon),
              node(ClassMethodVariant::ClassConstructorDeclaration, many(method_qualifier_parser),
                   class_constructor_declaration_parser),
              node(ClassMethodVariant::ExternConstructorPrototype, K::Extern, many(method_qualifier_parser),
                   class_constructor_prototype_parser),
              node(ClassMethodVariant::FunctionDeclaration, many(method_qualifier_parser),
                   function_declaration_parser)))

TARV_RULE(class_constraint,
          alt(node(ClassConstraintVariant::ConstraintPrototype, constraint_prototype_parser),
              node(ClassConstraintVariant::ConstraintDeclaration, constraint_declaration_parser)))

TARV_RULE(class_item_qualifier, keywords(ClassItemQualifierVariant{}, K::Static, K::Protected, K::Local))

TARV_RULE(property_qualifier,
          alt(node(PropertyQualifierVariant::RandomQualifier, random_qualifier_parser),
              node(PropertyQualifierVariant::ClassItemQualifier, class_item_qualifier_parser)))

TARV_RULE(random_qualifier, keywords(RandomQualifierVariant{}, K::Rand, K::Randc))

TARV_RULE(method_qualifier,
          alt(node(MethodQualifierVariant::Virtual, opt(K::Pure), K::Virtual),
              node(MethodQualifierVariant::ClassItemQualifier, class_item_qualifier_parser)))

TARV_RULE(method_prototype, alt(node(MethodPrototypeVariant::TaskPrototype, task_prototype_parser),
                                node(MethodPrototypeVariant::FunctionPrototype, function_prototype_parser)))

// --- interface class items

TARV_RULE(interface_class_item,
          alt(node(InterfaceClassItemVariant::TypeDeclaration, type_declaration_parser),
              node(InterfaceClassItemVariant::InterfaceClassMethod, attribute_instance_vec_parser,
                   interface_class_method_parser),
              node(InterfaceClassItemVariant::LocalParameterDeclaration, local_parameter_declaration_parser,
                   K::SColon),
              node(InterfaceClassItemVariant::ParameterDeclaration, parameter_declaration_parser, K::SColon),
              node(InterfaceClassItemVariant::Empty, K::SColon)))

TARV_RULE(interface_class_method,
          node(NodeKind::InterfaceClassMethod, K::Pure, K::Virtual, method_prototype_parser, K::SColon))

// --- constructors

// Declarations, then at most one `super.new` call, then statements, in this
// order: a malformed super call is left to the statements.
TARV_RULE(class_constructor_declaration,
          node(NodeKind::ClassConstructorDeclaration, K::Function, opt(class_scope_parser), K::New,
               opt(K::Paren, opt(class_constructor_arg_list_parser), K::EParen), K::SColon,
               many(block_item_declaration_parser),
               opt(K::Super, K::Period, K::New, opt(K::Paren, opt(list_of_arguments_or_default_parser), K::EParen),
                   K::SColon),
               many(function_statement_or_null_parser), K::Endfunction, opt(K::Colon, K::New)))

TARV_RULE(class_constructor_prototype,
          node(NodeKind::ClassConstructorPrototype, K::Function, K::New,
               opt(K::Paren, opt(class_constructor_arg_list_parser), K::EParen), K::SColon))

TARV_RULE(class_constructor_arg_list,
          node(NodeKind::ClassConstructorArgList, sep_list(class_constructor_arg_parser, K::Comma)))

// A port item takes nothing before `,` or `)`, so an empty argument is an
// empty port item; `default` is refused by it and read on its own.
TARV_RULE(class_constructor_arg, alt(node(ClassConstructorArgVariant::TfPortItem, tf_port_item_parser),
                                     node(ClassConstructorArgVariant::Default, K::Default)))

TARV_RULE(list_of_arguments_or_default,
          alt(node(ListOfArgumentsOrDefaultVariant::Default, K::Default),
              node(ListOfArgumentsOrDefaultVariant::ListOfArguments, list_of_arguments_parser)))

}  // namespace tarv_parser::parser::source_text::class_items
