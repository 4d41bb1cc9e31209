// Interface items (A.1.6): the items of interface bodies, modports and
// extern task and function prototypes.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::source_text::interface_items {

namespace {
inline constexpr MemoRule kNonPortInterfaceItem{"interface item"};
}  // namespace

// Each form reads the attribute list again; the common item is remembered by
// position, so the module item tried before it at a generate item costs
// nothing here.
TARV_RULE(interface_or_generate_item,
          alt(node(InterfaceOrGenerateItemVariant::ModuleCommonItem, attribute_instance_vec_parser,
                   module_common_item_parser),
              node(InterfaceOrGenerateItemVariant::ExternTfDeclaration, attribute_instance_vec_parser,
                   extern_tf_declaration_parser)))

TARV_RULE(extern_tf_declaration,
          alt(node(ExternTfDeclarationVariant::ForkjoinTaskPrototype, K::Extern, K::Forkjoin, task_prototype_parser,
                   K::SColon),
              node(ExternTfDeclarationVariant::MethodPrototype, K::Extern, method_prototype_parser, K::SColon)))

TARV_RULE(interface_item, alt(node(InterfaceItemVariant::PortDeclaration, port_declaration_parser, K::SColon),
                              node(InterfaceItemVariant::NonPortInterfaceItem, non_port_interface_item_parser)))

TARV_RULE(non_port_interface_item,
          memo(kNonPortInterfaceItem,
               alt(node(NonPortInterfaceItemVariant::ProgramDeclaration, program_declaration_parser),
                   node(NonPortInterfaceItemVariant::ModportDeclaration, modport_declaration_parser),
                   node(NonPortInterfaceItemVariant::InterfaceDeclaration, interface_declaration_parser),
                   node(NonPortInterfaceItemVariant::TimeunitsDeclaration, timeunits_declaration_parser),
                   node(NonPortInterfaceItemVariant::GenerateRegion, generate_region_parser),
                   node(NonPortInterfaceItemVariant::InterfaceOrGenerateItem, interface_or_generate_item_parser))))

}  // namespace tarv_parser::parser::source_text::interface_items
