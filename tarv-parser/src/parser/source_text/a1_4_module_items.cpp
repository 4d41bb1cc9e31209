// Module items (A.1.4): the item chain of module bodies, from port
// declarations down to the declarations shared with packages, the
// elaboration-time severity tasks and bind directives.
//
// A module item passes many failing alternatives before one takes it; the
// rules reached from several places at one position (a module body read again
// under its ANSI header after the non-ANSI one failed, a generate item tried as
// a module and as an interface item) are remembered by position.
#include "item_parts.hpp"

namespace tarv_parser::parser::source_text::module_items {

using namespace item_parts;

namespace {
inline constexpr MemoRule kNonPortModuleItem{"module item"};
inline constexpr MemoRule kModuleCommonItem{"module item"};
}  // namespace

// --- severity tasks

TARV_RULE(elaboration_system_severity_task,
          node(NodeKind::ElaborationSeveritySystemTask, system_severity_task_parser))

TARV_RULE(system_severity_task,
          alt(node(SeveritySystemTaskVariant::FatalSeveritySystemTask, fatal_system_severity_task_parser),
              node(SeveritySystemTaskVariant::ErrorSeveritySystemTask, error_system_severity_task_parser),
              node(SeveritySystemTaskVariant::WarningSeveritySystemTask, warning_system_severity_task_parser),
              node(SeveritySystemTaskVariant::InfoSeveritySystemTask, info_system_severity_task_parser)))

// A group whose finish number is refused is absent, and `;` is then expected
// at its `(`.
TARV_RULE(fatal_system_severity_task,
          node(NodeKind::FatalSeveritySystemTask, K::DollarFatal,
               opt(K::Paren, finish_number_parser, opt(K::Comma, list_of_arguments_parser), K::EParen), K::SColon))

TARV_RULE(error_system_severity_task,
          node(NodeKind::ErrorSeveritySystemTask, K::DollarError, opt(K::Paren, opt(list_of_arguments_parser), K::EParen),
               K::SColon))
TARV_RULE(warning_system_severity_task,
          node(NodeKind::WarningSeveritySystemTask, K::DollarWarning,
               opt(K::Paren, opt(list_of_arguments_parser), K::EParen), K::SColon))
TARV_RULE(info_system_severity_task,
          node(NodeKind::InfoSeveritySystemTask, K::DollarInfo, opt(K::Paren, opt(list_of_arguments_parser), K::EParen),
               K::SColon))

// Exactly the one-digit texts `0`, `1` and `2`: `00` or `3` is refused without
// an expectation.
TARV_RULE(finish_number, token_leaf(NodeKind::FinishNumber, [](const Token& t) {
            if (t.kind != K::UnsignedNumber) return -1;
            const std::string_view text = t.text();
            return text.size() == 1 && text[0] >= '0' && text[0] <= '2' ? text[0] - '0' : -1;
          }, K::UnsignedNumber))

// --- the item chain

TARV_RULE(module_item, alt(node(ModuleItemVariant::PortDeclaration, port_declaration_parser, K::SColon),
                           node(ModuleItemVariant::NonPortModuleItem, non_port_module_item_parser)))

// The nested declarations and time units before the module-or-generate item.
TARV_RULE(non_port_module_item,
          memo(kNonPortModuleItem,
               alt(node(NonPortModuleItemVariant::GenerateRegion, generate_region_parser),
                   node(NonPortModuleItemVariant::SpecifyBlock, specify_block_parser),
                   node(NonPortModuleItemVariant::SpecparamDeclaration, attribute_instance_vec_parser,
                        specparam_declaration_parser),
                   node(NonPortModuleItemVariant::ProgramDeclaration, program_declaration_parser),
                   node(NonPortModuleItemVariant::ModuleDeclaration, module_declaration_parser),
                   node(NonPortModuleItemVariant::InterfaceDeclaration, interface_declaration_parser),
                   node(NonPortModuleItemVariant::TimeunitsDeclaration, timeunits_declaration_parser),
                   node(NonPortModuleItemVariant::ModuleOrGenerateItem, module_or_generate_item_parser))))

// A primitive instance is tried before a module instance, so `m u1(a, b);`
// is a UdpInstantiation whatever `m` names.
TARV_RULE(module_or_generate_item,
          attributed(form(ModuleOrGenerateItemVariant::ParameterOverride, parameter_override_parser),
                     form(ModuleOrGenerateItemVariant::GateInstantiation, gate_instantiation_parser),
                     form(ModuleOrGenerateItemVariant::UdpInstantiation, udp_instantiation_parser),
                     form(ModuleOrGenerateItemVariant::ModuleInstantiation, module_instantiation_parser),
                     form(ModuleOrGenerateItemVariant::ModuleCommonItem, module_common_item_parser)))

TARV_RULE(parameter_override,
          node(NodeKind::ParameterOverride, K::Defparam, list_of_defparam_assignments_parser, K::SColon))

// Assignments and procedures first, the declarations last.
TARV_RULE(module_common_item,
          memo(kModuleCommonItem,
               alt(node(ModuleCommonItemVariant::ContinuousAssign, continuous_assign_parser),
                   node(ModuleCommonItemVariant::AlwaysConstruct, always_construct_parser),
                   node(ModuleCommonItemVariant::InitialConstruct, initial_construct_parser),
                   node(ModuleCommonItemVariant::FinalConstruct, final_construct_parser),
                   node(ModuleCommonItemVariant::InterfaceInstantiation, interface_instantiation_parser),
                   node(ModuleCommonItemVariant::ProgramInstantiation, program_instantiation_parser),
                   node(ModuleCommonItemVariant::AssertionItem, assertion_item_parser),
                   node(ModuleCommonItemVariant::BindDirective, bind_directive_parser),
                   node(ModuleCommonItemVariant::NetAlias, net_alias_parser),
                   node(ModuleCommonItemVariant::LoopGenerateConstruct, loop_generate_construct_parser),
                   node(ModuleCommonItemVariant::ConditionalGenerateConstruct, conditional_generate_construct_parser),
                   node(ModuleCommonItemVariant::ElaborationSeveritySystemTask,
                        elaboration_system_severity_task_parser),
                   node(ModuleCommonItemVariant::ModuleOrGenerateItemDeclaration,
                        module_or_generate_item_declaration_parser))))

// A clocking block may begin with `default clocking` too and is tried first;
// `default clocking cb;` has no clocking event and falls to the fourth form.
TARV_RULE(module_or_generate_item_declaration,
          alt(node(ModuleOrGenerateItemDeclarationVariant::PackageOrGenerateItemDeclaration,
                   package_or_generate_item_declaration_parser),
              node(ModuleOrGenerateItemDeclarationVariant::GenvarDeclaration, genvar_declaration_parser),
              node(ModuleOrGenerateItemDeclarationVariant::ClockingDeclaration, clocking_declaration_parser),
              node(ModuleOrGenerateItemDeclarationVariant::DefaultClocking, K::Default, K::Clocking,
                   clocking_identifier_parser, K::SColon),
              node(ModuleOrGenerateItemDeclarationVariant::DefaultDisableIff, K::Default, K::Disable, K::Iff,
                   expression_or_dist_parser, K::SColon)))

// --- bind directives

// Every instantiation ends with its own `;`, so the directive's `;` is
// optional: `bind m chk u1(a);` is the form written in practice, and `;;`
// still reads both. The instance form first: without `:` it takes every
// directive.
TARV_RULE(bind_directive,
          alt(node(BindDirectiveVariant::BindTargetInstance, K::Bind, bind_target_instance_parser,
                   bind_instantiation_parser, opt(K::SColon)),
              node(BindDirectiveVariant::BindTargetScope, K::Bind, bind_target_scope_parser,
                   opt(K::Colon, bind_target_instance_list_parser), bind_instantiation_parser, opt(K::SColon))))

// Without the design's declarations a module name and an interface name look
// alike: every scope is a module identifier.
TARV_RULE(bind_target_scope,
          alt(node(BindTargetScopeVariant::ModuleIdentifier, module_identifier_parser),
              node(BindTargetScopeVariant::InterfaceIdentifier, interface_identifier_parser)))

TARV_RULE(bind_target_instance,
          node(NodeKind::BindTargetInstance, hierarchical_identifier_parser, constant_bit_select_parser))

TARV_RULE(bind_target_instance_list,
          node(NodeKind::BindTargetInstanceList, sep_list(bind_target_instance_parser, K::Comma)))

// The program, module and interface forms share one syntax: the first takes
// them all.
TARV_RULE(bind_instantiation,
          alt(node(BindInstantiationVariant::ProgramInstantiation, program_instantiation_parser),
              node(BindInstantiationVariant::ModuleInstantiation, module_instantiation_parser),
              node(BindInstantiationVariant::InterfaceInstantiation, interface_instantiation_parser),
              node(BindInstantiationVariant::CheckerInstantiation, checker_instantiation_parser)))

}  // namespace tarv_parser::parser::source_text::module_items
