// Sequential and parallel blocks and action blocks. A block reads its
// declarations first, then its statements, then needs its closing keyword.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::behavioral_statements::parallel_and_sequential_blocks {


namespace {
// [`:` block_identifier], after `begin`/`fork` and after the closing keyword.
inline constexpr auto block_label = opt(K::Colon, block_identifier_parser);
}  // namespace

TARV_RULE(seq_block,
          node(NodeKind::SeqBlock, K::Begin, block_label, repeat_block_item_declaration_parser,
               repeat_statement_or_null_parser, K::End, block_label))

TARV_RULE(par_block,
          node(NodeKind::ParBlock, K::Fork, block_label, repeat_block_item_declaration_parser,
               repeat_statement_or_null_parser, join_keyword_parser, block_label))

TARV_RULE(join_keyword, keywords(JoinKeywordVariant{}, K::Join, K::JoinAny, K::JoinNone))

TARV_RULE(repeat_block_item_declaration, many(block_item_declaration_parser))

TARV_RULE(repeat_statement_or_null, many(statement_or_null_parser))

// The else form first: a pass statement followed by `else` belongs to the
// action block. Without `else` the pass statement is read again by the
// second form (the statement rule remembers it).
TARV_RULE(action_block,
          alt(node(ActionBlockVariant::Else, opt(statement_parser), K::Else, statement_or_null_parser),
              node(ActionBlockVariant::Statement, statement_or_null_parser)))

}  // namespace tarv_parser::parser::behavioral_statements::parallel_and_sequential_blocks
