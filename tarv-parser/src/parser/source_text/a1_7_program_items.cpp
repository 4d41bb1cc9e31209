// Program items (A.1.7): the items of program bodies.
#include "item_parts.hpp"

namespace tarv_parser::parser::source_text::program_items {

using namespace item_parts;

namespace {
// Handed to `memo` in non_port_program_item, so the outcome of that whole alternative chain is
// remembered by position and a second try at the same token need not walk the declarations,
// procedures and generate forms again. Port declarations are outside it.
inline constexpr MemoRule kNonPortProgramItem{"program item"};
}  // namespace

// The port form comes first and counts only once its `;` is read, since the `;` belongs to this
// node and not to port_declaration. For `input a;` the declaration takes `input a` and the `;`
// closes the item; without that `;` the alternative fails and the same tokens are tried again as a
// non-port item. That second form adds no `;` here, so each item below it must read its own
// terminator.
TARV_RULE(program_item, alt(node(ProgramItemVariant::PortDeclaration, port_declaration_parser, K::SColon),
                            node(ProgramItemVariant::NonPortProgramItem, non_port_program_item_parser)))

// Attributes stand only before the five declaration and procedure forms; time
// units and generate items are tried from the start of the item.
TARV_RULE(non_port_program_item,
          memo(kNonPortProgramItem,
               alt(attributed(form(NonPortProgramItemVariant::ContinuousAssign, continuous_assign_parser),
                              form(NonPortProgramItemVariant::ModuleOrGenerateItemDeclaration,
                                   module_or_generate_item_declaration_parser),
                              form(NonPortProgramItemVariant::InitialConstruct, initial_construct_parser),
                              form(NonPortProgramItemVariant::FinalConstruct, final_construct_parser),
                              form(NonPortProgramItemVariant::ConcurrentAssertionItem,
                                   concurrent_assertion_item_parser)),
                   node(NonPortProgramItemVariant::TimeunitsDeclaration, timeunits_declaration_parser),
                   node(NonPortProgramItemVariant::ProgramGenerateItem, program_generate_item_parser))))

TARV_RULE(program_generate_item,
          alt(node(ProgramGenerateItemVariant::LoopGenerateConstruct, loop_generate_construct_parser),
              node(ProgramGenerateItemVariant::ConditionalGenerateConstruct, conditional_generate_construct_parser),
              node(ProgramGenerateItemVariant::GenerateRegion, generate_region_parser),
              node(ProgramGenerateItemVariant::ElaborationSeveritySystemTask,
                   elaboration_system_severity_task_parser)))

}  // namespace tarv_parser::parser::source_text::program_items
