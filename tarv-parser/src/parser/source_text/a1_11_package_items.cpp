// Package items (A.1.11): the declarations packages share with design
// elements and generate blocks, and anonymous programs.
#include "item_parts.hpp"

namespace tarv_parser::parser::source_text::package_items {

using namespace item_parts;

using PV = PackageOrGenerateItemDeclarationVariant;
using AV = AnonymousProgramItemVariant;

TARV_RULE(package_item,
          alt(node(PackageItemVariant::PackageOrGenerateItemDeclaration, package_or_generate_item_declaration_parser),
              node(PackageItemVariant::AnonymousProgram, anonymous_program_parser),
              node(PackageItemVariant::PackageExportDeclaration, package_export_declaration_parser),
              node(PackageItemVariant::TimeunitsDeclaration, timeunits_declaration_parser)))

// The user-defined nettype form of a net declaration takes any name as the
// type, so `T x;` is a net declaration; a constructor fails as a function
// (`new` names no function) and is taken by its own form.
TARV_RULE(package_or_generate_item_declaration,
          alt(node(PV::NetDeclaration, net_declaration_parser), node(PV::DataDeclaration, data_declaration_parser),
              node(PV::TaskDeclaration, task_declaration_parser),
              node(PV::FunctionDeclaration, function_declaration_parser),
              node(PV::CheckerDeclaration, checker_declaration_once),
              node(PV::DpiImportExport, dpi_import_export_parser),
              node(PV::ExternConstraintDeclaration, extern_constraint_declaration_parser),
              node(PV::ClassDeclaration, class_declaration_parser),
              node(PV::InterfaceClassDeclaration, interface_class_declaration_parser),
              node(PV::ClassConstructorDeclaration, class_constructor_declaration_parser),
              node(PV::LocalParameterDeclaration, local_parameter_declaration_parser, K::SColon),
              node(PV::ParameterDeclaration, parameter_declaration_parser, K::SColon),
              node(PV::CovergroupDeclaration, covergroup_declaration_parser),
              node(PV::AssertionItemDeclaration, assertion_item_declaration_parser), node(PV::Empty, K::SColon)))

TARV_RULE(anonymous_program,
          node(NodeKind::AnonymousProgram, K::Program, K::SColon, many(anonymous_program_item_parser), K::Endprogram))

TARV_RULE(anonymous_program_item,
          alt(node(AV::TaskDeclaration, task_declaration_parser), node(AV::FunctionDeclaration, function_declaration_parser),
              node(AV::ClassDeclaration, class_declaration_parser),
              node(AV::InterfaceClassDeclaration, interface_class_declaration_parser),
              node(AV::CovergroupDeclaration, covergroup_declaration_parser),
              node(AV::ClassConstructorDeclaration, class_constructor_declaration_parser), node(AV::Empty, K::SColon)))

}  // namespace tarv_parser::parser::source_text::package_items
