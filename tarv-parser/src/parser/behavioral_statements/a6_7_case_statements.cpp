// Case and randcase statements, range lists and value ranges. A case
// statement reads its prefix once, then one of three bodies (plain, pattern
// or inside items), then `endcase`; the body decides the variant.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::behavioral_statements::case_statements {

namespace {

// What follows the case expression's `)` up to `endcase`: which body, and
// its parts (the `matches` or `inside` keyword, absent for plain items; the
// first item; the further items), added flat to the statement.
struct CaseStatementBody {
  CaseStatementVariant variant;
  Piece keyword;
  Piece first;
  Piece rest;
};

template <class Item>
Result<CaseStatementBody> case_body(TokenStream& s, CaseStatementVariant variant, std::optional<TokenKind> keyword,
                                    const Item& item) {
  CaseStatementBody b{variant, Piece(), Piece(), Piece()};
  if (keyword) {
    TARV_TRY(kw, utils::token(s, *keyword));
    b.keyword = Piece(kw);
  }
  TARV_TRY(first, item(s));
  b.first = first;
  TARV_TRY(rest, many(item)(s));
  b.rest = rest;
  return b;
}

}  // namespace

// The prefix is parsed once: when no body fits, the statement fails without
// reading it again. A body that has parsed is final, and `endcase` must follow.
Result<Piece> case_statement_parser(TokenStream& s) {
  using V = CaseStatementVariant;
  TARV_TRY(up, opt(unique_priority_parser)(s));
  TARV_TRY(keyword, case_keyword_parser(s));
  TARV_TRY(open, utils::token(s, K::Paren));
  TARV_TRY(e, case_expression_parser(s));
  TARV_TRY(close, utils::token(s, K::EParen));
  TARV_TRY(body,
           combinators::alt(
               s, [](TokenStream& s) { return case_body(s, V::CaseItem, std::nullopt, case_item_parser); },
               [](TokenStream& s) { return case_body(s, V::CasePatternItem, K::Matches, case_pattern_item_parser); },
               [](TokenStream& s) { return case_body(s, V::CaseInsideItem, K::Inside, case_inside_item_parser); }));
  TARV_TRY(end, utils::token(s, K::Endcase));
  return build(s, body.variant, up, keyword, Piece(open), e, Piece(close), body.keyword, body.first, body.rest,
               Piece(end));
}

TARV_FIRST_TAKES(case_statement_parser, false, seq(opt(unique_priority_parser), case_keyword_parser),
                 seq(opt(unique_priority_parser), case_keyword_parser, K::Paren, case_expression_parser, K::EParen,
                     case_item_parser, K::Matches, case_pattern_item_parser, K::Inside, case_inside_item_parser,
                     K::Endcase))

TARV_RULE(case_keyword, keywords(CaseKeywordVariant{}, K::Case, K::Casez, K::Casex))

TARV_RULE(case_expression, node(NodeKind::CaseExpression, expression_parser))

// In every item rule the default form is tried first; only it may leave out
// its `:`.
TARV_RULE(case_item,
          alt(node(CaseItemVariant::Default, K::Default, opt(K::Colon), statement_or_null_parser),
              node(CaseItemVariant::CaseItemExpression, case_item_expression_parser,
                   repeat_comma_case_item_expression_parser, K::Colon, statement_or_null_parser)))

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
              node(ValueRangeVariant::Bounded, bracketed(expression_parser, K::Colon, expression_parser)),
              node(ValueRangeVariant::OpenLow, bracketed(K::Dollar, K::Colon, expression_parser)),
              node(ValueRangeVariant::OpenHigh, bracketed(expression_parser, K::Colon, K::Dollar)),
              node(ValueRangeVariant::AbsoluteTolerance, bracketed(expression_parser, K::PlusSlashMinus, expression_parser)),
              node(ValueRangeVariant::RelativeTolerance,
                   bracketed(expression_parser, K::PlusPercentMinus, expression_parser))))

}  // namespace tarv_parser::parser::behavioral_statements::case_statements
