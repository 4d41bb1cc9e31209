// Case and randcase statements, range lists and value ranges. A case
// statement reads its prefix once, then one of three bodies (plain, pattern
// or inside items), then `endcase`; the body decides the variant.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::behavioral_statements::case_statements {

using namespace tarv_parser::parser::grammar;

namespace {

// What follows the case expression's `)`, up to `endcase` exclusive: which
// body it is and its parts, added flat to the statement.
struct CaseStatementBody {
  std::uint16_t variant;
  Piece parts[3];  // [`matches`/`inside`], first item, further items
  std::uint8_t count;
};

template <class Item>
auto body(std::uint16_t variant, Item item) {
  return [variant, item](TokenStream& s) -> Result<CaseStatementBody> {
    CaseStatementBody out{variant, {}, 0};
    TARV_TRY(first, item(s));
    out.parts[out.count++] = first;
    TARV_TRY(rest, many(item)(s));
    out.parts[out.count++] = rest;
    return out;
  };
}

template <class Item>
auto keyword_body(std::uint16_t variant, TokenKind keyword, Item item) {
  return [variant, keyword, item](TokenStream& s) -> Result<CaseStatementBody> {
    CaseStatementBody out{variant, {}, 0};
    TARV_TRY(kw, token(s, keyword));
    out.parts[out.count++] = kw;
    TARV_TRY(first, item(s));
    out.parts[out.count++] = first;
    TARV_TRY(rest, many(item)(s));
    out.parts[out.count++] = rest;
    return out;
  };
}

}  // namespace

TARV_RULE(case_statement, [](TokenStream& s) -> Result<Piece> {
  NodeBuilder b(s);
  TARV_TRY(up, opt(unique_priority_parser)(s));
  b.add(up);
  TARV_TRY(kw, case_keyword_parser(s));
  b.add(kw);
  TARV_TRY(open, token(s, K::Paren));
  b.add(open);
  TARV_TRY(e, node(NodeKind::CaseExpression, expression_parser)(s));
  b.add(e);
  TARV_TRY(close, token(s, K::EParen));
  b.add(close);
  TARV_TRY(bd, alt(body(CaseStatementVariant::Items, case_item_parser),
                   keyword_body(CaseStatementVariant::Matches, K::Matches, case_pattern_item_parser),
                   keyword_body(CaseStatementVariant::Inside, K::Inside, case_inside_item_parser))(s));
  for (std::uint8_t i = 0; i < bd.count; ++i) b.add(bd.parts[i]);
  TARV_TRY(end, token(s, K::Endcase));
  b.add(end);
  return b.finish(NodeKind::CaseStatement, bd.variant);
})

TARV_RULE(case_keyword, keywords(CaseKeywordVariant{}, K::Case, K::Casez, K::Casex))

TARV_RULE(case_item,
          alt(node(CaseItemVariant::Default, K::Default, opt(K::Colon), statement_or_null_parser),
              node(CaseItemVariant::Expressions, case_item_expression_parser, repeat_comma_case_item_expression,
                   K::Colon, statement_or_null_parser)))

TARV_RULE(case_pattern_item,
          alt(node(CasePatternItemVariant::Default, K::Default, opt(K::Colon), statement_or_null_parser),
              node(CasePatternItemVariant::Pattern, pattern_parser, opt(K::AmpAmpAmp, expression_parser), K::Colon,
                   statement_or_null_parser)))

TARV_RULE(case_inside_item,
          alt(node(CaseInsideItemVariant::Default, K::Default, opt(K::Colon), statement_or_null_parser),
              node(CaseInsideItemVariant::RangeList, range_list_parser, K::Colon, statement_or_null_parser)))

TARV_RULE(case_item_expression, node(NodeKind::CaseItemExpression, expression_parser))

TARV_RULE(repeat_comma_case_item_expression, many(K::Comma, case_item_expression_parser))

TARV_RULE(randcase_statement,
          node(NodeKind::RandcaseStatement, K::Randcase, randcase_item_parser, many(randcase_item_parser),
               K::Endcase))

TARV_RULE(randcase_item, node(NodeKind::RandcaseItem, expression_parser, K::Colon, statement_or_null_parser))

TARV_RULE(range_list, node(NodeKind::RangeList, sep_list(value_range_parser, K::Comma)))

// A lone `$` is an expression, so the bounded form takes `[$ : e]` and
// `[e : $]` before the open forms are tried.
TARV_RULE(value_range,
          alt(node(ValueRangeVariant::Expression, expression_parser),
              node(ValueRangeVariant::Range, K::Bracket, expression_parser, K::Colon, expression_parser, K::EBracket),
              node(ValueRangeVariant::OpenLow, K::Bracket, K::Dollar, K::Colon, expression_parser, K::EBracket),
              node(ValueRangeVariant::OpenHigh, K::Bracket, expression_parser, K::Colon, K::Dollar, K::EBracket),
              node(ValueRangeVariant::AbsoluteTolerance, K::Bracket, expression_parser, K::PlusSlashMinus,
                   expression_parser, K::EBracket),
              node(ValueRangeVariant::RelativeTolerance, K::Bracket, expression_parser, K::PlusPercentMinus,
                   expression_parser, K::EBracket)))

}  // namespace tarv_parser::parser::behavioral_statements::case_statements
