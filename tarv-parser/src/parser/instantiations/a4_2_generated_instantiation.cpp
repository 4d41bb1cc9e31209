// Generated instantiation (A.4.2): generate regions, loop and conditional
// generate constructs, generate blocks and items.
//
// A generate item is whichever of the module, interface and checker item
// grammars accepts it first, and all three reach the generate constructs; the
// constructs and the region are memoised by position so that a failure nested
// d levels deep is parsed once per level instead of 3^d times.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::instantiations::generated_instantiation {

namespace {
inline constexpr MemoRule kGenerateRegion{"generate region"};
inline constexpr MemoRule kLoopGenerateConstruct{"loop generate construct"};
inline constexpr MemoRule kConditionalGenerateConstruct{"conditional generate construct"};
}  // namespace

TARV_RULE(generate_region,
  memo(kGenerateRegion,
       node(NodeKind::GenerateRegion, K::Generate, many(generate_item_parser), K::Endgenerate)))

TARV_RULE(loop_generate_construct,
  memo(kLoopGenerateConstruct,
       node(NodeKind::LoopGenerateConstruct, K::For, K::Paren, genvar_initialization_parser, K::SColon,
            genvar_expression_parser, K::SColon, genvar_iteration_parser, K::EParen, generate_block_parser)))

TARV_RULE(genvar_initialization,
  node(NodeKind::GenvarInitialization, opt(K::Genvar), genvar_identifier_parser, K::Eq, constant_expression_parser))

TARV_RULE(genvar_iteration,
  alt(node(GenvarIterationVariant::Assignment, genvar_identifier_parser, assignment_operator_parser,
           genvar_expression_parser),
      node(GenvarIterationVariant::Prefix, inc_or_dec_operator_parser, genvar_identifier_parser),
      node(GenvarIterationVariant::Postfix, genvar_identifier_parser, inc_or_dec_operator_parser)))

TARV_RULE(conditional_generate_construct,
  memo(kConditionalGenerateConstruct,
       alt(node(ConditionalGenerateConstructVariant::IfGenerateConstruct, if_generate_construct_parser),
           node(ConditionalGenerateConstructVariant::CaseGenerateConstruct, case_generate_construct_parser))))

// An `else` goes to the innermost construct that can read its block.
TARV_RULE(if_generate_construct,
  node(NodeKind::IfGenerateConstruct, K::If, K::Paren, constant_expression_parser, K::EParen, generate_block_parser,
       opt(K::Else, generate_block_parser)))

TARV_RULE(case_generate_construct,
  node(NodeKind::CaseGenerateConstruct, K::Case, K::Paren, constant_expression_parser, K::EParen,
       case_generate_item_parser, many(case_generate_item_parser), K::Endcase))

TARV_RULE(case_generate_item,
  alt(node(CaseGenerateItemVariant::DefaultItem, K::Default, opt(K::Colon), generate_block_parser),
      node(CaseGenerateItemVariant::ExpressionItem, constant_expression_parser,
           many(K::Comma, constant_expression_parser), K::Colon, generate_block_parser)))

// The labelled begin-end form first: when `begin` does not follow, a leading
// `name :` belongs to the item (a labelled assertion).
TARV_RULE(generate_block,
  alt(node(GenerateBlockVariant::BeginEndBlock, opt(fast_peek(1, K::Colon), generate_block_identifier_parser, K::Colon), K::Begin,
           opt(K::Colon, generate_block_identifier_parser), many(generate_item_parser), K::End,
           end_label(generate_block_identifier_parser)),
      node(GenerateBlockVariant::GenerateItem, generate_item_parser)))

TARV_RULE(generate_item,
  alt(node(GenerateItemVariant::ModuleOrGenerateItem, module_or_generate_item_parser),
      node(GenerateItemVariant::InterfaceOrGenerateItem, interface_or_generate_item_parser),
      node(GenerateItemVariant::CheckerOrGenerateItem, checker_or_generate_item_parser)))

}  // namespace tarv_parser::parser::instantiations::generated_instantiation
