// Specify blocks and their items: specparams, pulse-style and show-cancelled
// declarations, module paths and system timing checks.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::specify_section::specify_block_declaration {

namespace {

// k0 outputs `;` | k1 outputs `;`: one shape for both declarations.
template <class V>
constexpr auto keyword_over_outputs(V first, TokenKind k0, V second, TokenKind k1) {
  // The two forms open with different keywords, so at most one gets past its first token and their
  // order does not affect the result. Only the variant records which keyword was read:
  // `showcancelled a, b;` gives the variant passed as `first`, `noshowcancelled a, b;` the one
  // passed as `second`. Each keyword must therefore stay paired with its own variant in the calls
  // below.
  return alt(node(first, k0, list_of_path_outputs_parser, K::SColon),
             node(second, k1, list_of_path_outputs_parser, K::SColon));
}

}  // namespace

// The repetition ends where no item form matches, and `endspecify` has to stand exactly there. An
// item that cannot be parsed therefore fails the block instead of being skipped.
TARV_RULE(specify_block, node(NodeKind::SpecifyBlock, K::Specify, many(specify_item_parser), K::Endspecify))

TARV_RULE(specify_item, alt(node(SpecifyItemVariant::SpecparamDeclaration, specparam_declaration_parser),
                            node(SpecifyItemVariant::PulsestyleDeclaration, pulsestyle_declaration_parser),
                            node(SpecifyItemVariant::ShowcancelledDeclaration, showcancelled_declaration_parser),
                            node(SpecifyItemVariant::PathDeclaration, path_declaration_parser),
                            node(SpecifyItemVariant::SystemTimingCheck, system_timing_check_parser)))

TARV_RULE(pulsestyle_declaration,
          keyword_over_outputs(PulsestyleDeclarationVariant::PulsestyleOnevent, K::PulsestyleOnevent,
                               PulsestyleDeclarationVariant::PulsestyleOndetect, K::PulsestyleOndetect))
TARV_RULE(showcancelled_declaration,
          keyword_over_outputs(ShowcancelledDeclarationVariant::Showcancelled, K::Showcancelled,
                               ShowcancelledDeclarationVariant::Noshowcancelled, K::Noshowcancelled))

}  // namespace tarv_parser::parser::specify_section::specify_block_declaration
