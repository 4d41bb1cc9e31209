// Randsequence (A.6.12): the statement, its productions and rules, production
// lists with weights and code blocks, and the if-else, repeat and case forms.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::behavioral_statements::randsequence {

using namespace tarv_parser::parser::grammar;

TARV_RULE(randsequence_statement,
          node(NodeKind::RandsequenceStatement, K::Randsequence, K::Paren, opt(rs_production_identifier_parser),
               K::EParen, rs_production_parser, many(rs_production_parser), K::Endsequence))

// A bare name parses as a data type, so the return type is kept only when a
// production name follows it; otherwise the name itself was read as the type.
TARV_RULE(rs_production,
          node(NodeKind::RsProduction, opt(data_type_or_void_parser, look(identifier_parser)),
               rs_production_identifier_parser, opt(K::Paren, tf_port_list_parser, K::EParen), K::Colon,
               rs_rule_parser, many(K::Pipe, rs_rule_parser), K::SColon))

// A code block belongs to the rule only after a weight; elsewhere it is a
// production of the list.
TARV_RULE(rs_rule,
          node(NodeKind::RsRule, rs_production_list_parser,
               opt(K::ColonEq, rs_weight_specification_parser, opt(rs_code_block_parser))))

TARV_RULE(rs_production_list,
          alt(node(RsProductionListVariant::Sequence, rs_prod_parser, many(rs_prod_parser)),
              node(RsProductionListVariant::RandJoin, K::Rand, K::Join, opt(K::Paren, expression_parser, K::EParen),
                   rs_production_item_parser, rs_production_item_parser, many(rs_production_item_parser))))

TARV_RULE(rs_weight_specification,
          alt(node(RsWeightSpecificationVariant::IntegralNumber, integral_number_parser),
              node(RsWeightSpecificationVariant::PsIdentifier, ps_identifier_parser),
              node(RsWeightSpecificationVariant::Expression, parenthesised(expression_parser))))

// Declarations come before the first statement only.
TARV_RULE(rs_code_block,
          node(NodeKind::RsCodeBlock, braced(many(data_declaration_parser), many(statement_or_null_parser))))

TARV_RULE(rs_prod,
          alt(node(RsProdVariant::RsProductionItem, rs_production_item_parser),
              node(RsProdVariant::RsCodeBlock, rs_code_block_parser),
              node(RsProdVariant::RsIfElse, rs_if_else_parser),
              node(RsProdVariant::RsRepeat, rs_repeat_parser),
              node(RsProdVariant::RsCase, rs_case_parser)))

TARV_RULE(rs_production_item,
          node(NodeKind::RsProductionItem, rs_production_identifier_parser,
               opt(K::Paren, list_of_arguments_parser, K::EParen)))

// The else part is taken whenever it parses; an `else` without an item after
// it is left to the caller.
TARV_RULE(rs_if_else,
          node(NodeKind::RsIfElse, K::If, parenthesised(expression_parser), rs_production_item_parser,
               opt(K::Else, rs_production_item_parser)))

TARV_RULE(rs_repeat,
          node(NodeKind::RsRepeat, K::Repeat, parenthesised(expression_parser), rs_production_item_parser))

// Items are kept in source order unchecked: any number of defaults anywhere.
TARV_RULE(rs_case,
          node(NodeKind::RsCase, K::Case, parenthesised(node(NodeKind::CaseExpression, expression_parser)),
               rs_case_item_parser, many(rs_case_item_parser), K::Endcase))

// The default form is tried first, unlike the variant order.
TARV_RULE(rs_case_item,
          alt(node(RsCaseItemVariant::Default, K::Default, opt(K::Colon), rs_production_item_parser, K::SColon),
              node(RsCaseItemVariant::Expressions, node(NodeKind::CaseItemExpression, expression_parser),
                   many(K::Comma, node(NodeKind::CaseItemExpression, expression_parser)), K::Colon,
                   rs_production_item_parser, K::SColon)))

}  // namespace tarv_parser::parser::behavioral_statements::randsequence
