// Checker items (A.1.8): checker port lists and the items of checker bodies.
#include "item_parts.hpp"

namespace tarv_parser::parser::source_text::checker_items {

using namespace item_parts;

// --- ports

TARV_RULE(checker_port_list, node(NodeKind::CheckerPortList, sep_list(checker_port_item_parser, K::Comma)))

TARV_RULE(checker_port_item,
          node(NodeKind::CheckerPortItem, attribute_instance_vec_parser, opt(checker_port_direction_parser),
               property_formal_type_parser, formal_port_identifier_parser, many(variable_dimension_parser),
               opt(K::Eq, property_actual_arg_parser)))

TARV_RULE(checker_port_direction, keywords(CheckerPortDirectionVariant{}, K::Input, K::Output))

// --- items

// Procedures, assertions and assignments before the declarations; `T v;` is
// first read as a checker instance by the assertion item.
TARV_RULE(checker_or_generate_item,
          alt(node(CheckerOrGenerateItemVariant::InitialConstruct, initial_construct_parser),
              node(CheckerOrGenerateItemVariant::AlwaysConstruct, always_construct_parser),
              node(CheckerOrGenerateItemVariant::FinalConstruct, final_construct_parser),
              node(CheckerOrGenerateItemVariant::AssertionItem, assertion_item_parser),
              node(CheckerOrGenerateItemVariant::ContinuousAssign, continuous_assign_parser),
              node(CheckerOrGenerateItemVariant::CheckerOrGenerateItemDeclaration,
                   checker_or_generate_item_declaration_parser),
              node(CheckerOrGenerateItemVariant::CheckerGenerateItem, checker_generate_item_parser)))

TARV_RULE(checker_or_generate_item_declaration,
          alt(node(CheckerOrGenerateItemDeclarationVariant::DataDeclaration, opt(K::Rand), data_declaration_parser),
              node(CheckerOrGenerateItemDeclarationVariant::FunctionDeclaration, function_declaration_parser),
              node(CheckerOrGenerateItemDeclarationVariant::CheckerDeclaration, checker_declaration_once),
              node(CheckerOrGenerateItemDeclarationVariant::AssertionItemDeclaration,
                   assertion_item_declaration_parser),
              node(CheckerOrGenerateItemDeclarationVariant::CovergroupDeclaration, covergroup_declaration_parser),
              node(CheckerOrGenerateItemDeclarationVariant::GenvarDeclaration, genvar_declaration_parser),
              node(CheckerOrGenerateItemDeclarationVariant::ClockingDeclaration, clocking_declaration_parser),
              node(CheckerOrGenerateItemDeclarationVariant::DefaultClocking, K::Default, K::Clocking,
                   clocking_identifier_parser, K::SColon),
              node(CheckerOrGenerateItemDeclarationVariant::DefaultDisableIff, K::Default, K::Disable, K::Iff,
                   expression_or_dist_parser, K::SColon),
              node(CheckerOrGenerateItemDeclarationVariant::Empty, K::SColon)))

TARV_RULE(checker_generate_item,
          alt(node(CheckerGenerateItemVariant::LoopGenerateConstruct, loop_generate_construct_parser),
              node(CheckerGenerateItemVariant::ConditionalGenerateConstruct, conditional_generate_construct_parser),
              node(CheckerGenerateItemVariant::GenerateRegion, generate_region_parser),
              node(CheckerGenerateItemVariant::ElaborationSeveritySystemTask,
                   elaboration_system_severity_task_parser)))

}  // namespace tarv_parser::parser::source_text::checker_items
