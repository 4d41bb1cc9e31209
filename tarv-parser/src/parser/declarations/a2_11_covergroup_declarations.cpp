// Covergroup declarations (A.2.11): the declaration and its body items, the
// sampling event, cover points with their bins, value ranges, transitions,
// crosses and the select expressions of cross bins.
#include <optional>
#include <utility>

#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::declarations::covergroup_declarations {

namespace {

// `iff ( expression )` and `with ( with_covergroup_expression )`: optional as a
// whole, so a clause broken off after its keyword leaves the stream at it.
constexpr auto kIffClause = opt(K::Iff, K::Paren, expression_parser, K::EParen);
constexpr auto kMatchesPart = opt(K::Matches, integer_covergroup_expression_parser);

// Powers of the select operators: `with` binds tightest, then `&&`, then `||`;
// both binary operators group to the left.
constexpr BindingPower kAndLeft = 3;
constexpr BindingPower kAndRight = 4;
constexpr BindingPower kOrLeft = 1;
constexpr BindingPower kOrRight = 2;
constexpr BindingPower kWithLeft = 6;

// An optional part parsed by hand: its value, or nothing after its Backtrack
// was rewound and noted.
template <class P>
auto optional_part(TokenStream& s, P&& p) {
  return combinators::opt_note(s, std::forward<P>(p));
}

}  // namespace

// --- declarations and body items

using CDV = CovergroupDeclarationVariant;
TARV_RULE(covergroup_declaration,
          alt(node(CDV::Plain, K::Covergroup, covergroup_identifier_parser, opt(K::Paren, opt(tf_port_list_parser), K::EParen),
                   opt(coverage_event_parser), K::SColon, many(coverage_spec_or_option_parser), K::Endgroup,
                   end_label(covergroup_identifier_parser)),
              node(CDV::Extends, K::Covergroup, K::Extends, covergroup_identifier_parser, K::SColon,
                   many(coverage_spec_or_option_parser), K::Endgroup, end_label(covergroup_identifier_parser))))

// Both arms read the attribute instances from the item's first token.
TARV_RULE(coverage_spec_or_option,
          alt(node(CoverageSpecOrOptionVariant::Spec, attribute_instance_vec_parser, coverage_spec_parser),
              node(CoverageSpecOrOptionVariant::Option, attribute_instance_vec_parser, coverage_option_parser,
                   K::SColon)))

TARV_RULE(coverage_spec, alt(node(CoverageSpecVariant::CoverPoint, cover_point_parser),
                             node(CoverageSpecVariant::CoverCross, cover_cross_parser)))

// --- options and sampling events

TARV_RULE(coverage_option,
          alt(node(CoverageOptionVariant::Option, K::Option, K::Period, member_identifier_parser, K::Eq, expression_parser),
              node(CoverageOptionVariant::TypeOption, K::TypeOption, K::Period, member_identifier_parser, K::Eq,
                   constant_expression_parser)))

// The three forms start with different tokens; the order fixes the order of
// their expectations when none starts.
using CEV = CoverageEventVariant;
TARV_RULE(coverage_event,
          alt(node(CEV::WithFunctionSample, K::With, K::Function, K::Sample, K::Paren, opt(tf_port_list_parser),
                   K::EParen),
              node(CEV::BlockEvent, K::AtAt, K::Paren, block_event_expression_parser, K::EParen),
              node(CEV::ClockingEvent, clocking_event_parser)))

// `or` chains group to the left. A missing `or` ends the chain silently (it is
// never expected); an `or` without an operand after it fails the whole chain.
Result<Piece> block_event_expression_parser(TokenStream& s) {
  TARV_TRY(first, basic_block_event_expression_parser(s));
  Piece cur = first;
  for (;;) {
    const ParserToken* next = s.peek();
    if (!next || !(s.is_kind(s.position(), K::Or))) return cur;
    TARV_TRY(e, extend(s, BlockEventExpressionVariant::Or, cur, K::Or, basic_block_event_expression_parser));
    cur = e;
  }
}

TARV_RULE(basic_block_event_expression,
          alt(node(BlockEventExpressionVariant::Begin, K::Begin, hierarchical_btf_identifier_parser),
              node(BlockEventExpressionVariant::End, K::End, hierarchical_btf_identifier_parser)))

// The method form comes first, so a plain or class-scoped name is a method
// name; a dotted name keeps only its first identifier there, and only
// `$root` names reach the task-or-function form.
TARV_RULE(hierarchical_btf_identifier,
          alt(node(HierarchicalBtfIdentifierVariant::Method, opt(hierarchical_identifier_or_class_scope_parser),
                   method_identifier_parser),
              node(HierarchicalBtfIdentifierVariant::Tf, hierarchical_tf_identifier_parser)))

TARV_RULE(hierarchical_identifier_or_class_scope,
          alt(node(HierarchicalIdentifierOrClassScopeVariant::HierarchicalIdentifier, hierarchical_identifier_parser,
                   K::Period),
              node(HierarchicalIdentifierOrClassScopeVariant::ClassScope, class_scope_parser)))

// --- cover points

TARV_RULE(cover_point,
          node(NodeKind::CoverPoint, opt(opt(data_type_or_implicit_parser_cover_point), cover_point_identifier_parser, K::Colon),
               K::Coverpoint, expression_parser, kIffClause, bins_or_empty_parser))

// The label's type counts only when the label's name follows it, so a lone
// name is the label with an empty implicit type.
using DTI = DataTypeOrImplicitVariant;
TARV_RULE_FN(data_type_or_implicit_parser_cover_point,
             alt(node(DTI::DataType, data_type_parser, look(cover_point_identifier_parser)),
                 node(DTI::ImplicitDataType, implicit_data_type_parser, look(cover_point_identifier_parser))))

TARV_RULE(bins_or_empty,
          alt(node(BinsOrEmptyVariant::Bins, K::Brace, attribute_instance_vec_parser, many(bins_or_options_parser, K::SColon),
                   K::EBrace),
              node(BinsOrEmptyVariant::Empty, K::SColon)))

// --- bins declarations

TARV_RULE(bins_keyword, keywords(BinsKeywordVariant{}, K::Bins, K::IllegalBins, K::IgnoreBins))

namespace {

using BV = BinsOrOptionsVariant;

// What follows the `=` of a bins declaration: the arm that read it and its
// parts in order (unused ones empty).
enum class BinsValue { RangeList, CoverPoint, Set, TransList, DefaultSequence, Default };
struct BinsValueParts {
  BinsValue value;
  Piece a, b, c;
};

Result<BinsValueParts> bins_value(TokenStream& s) {
  auto one = [](BinsValue v, auto p) {
    return [v, q = lift(p)](TokenStream& s) -> Result<BinsValueParts> {
      TARV_TRY(x, q(s));
      return BinsValueParts{v, x, Piece(), Piece()};
    };
  };
  auto range_list = [](TokenStream& s) -> Result<BinsValueParts> {
    TARV_TRY(open, utils::token(s, K::Brace));
    TARV_TRY(list, covergroup_range_list_parser(s));
    TARV_TRY(close, utils::token(s, K::EBrace));
    return BinsValueParts{BinsValue::RangeList, Piece(open), list, Piece(close)};
  };
  auto default_sequence = [](TokenStream& s) -> Result<BinsValueParts> {
    TARV_TRY(d, utils::token(s, K::Default));
    TARV_TRY(q, utils::token(s, K::Sequence));
    return BinsValueParts{BinsValue::DefaultSequence, Piece(d), Piece(q), Piece()};
  };
  // A name counts as a cover point only when `with` follows it; otherwise
  // it starts a set expression.
  return combinators::alt(s, range_list,
                          one(BinsValue::CoverPoint, seq(cover_point_identifier_parser, look(K::With))),
                          one(BinsValue::Set, set_covergroup_expression_parser),
                          one(BinsValue::TransList, trans_list_parser), default_sequence,
                          one(BinsValue::Default, K::Default));
}

// The `with` clause kept as its four parts: the cover point form holds them
// inline, the range-list form as one optional group.
struct WithClause {
  Piece with, open, expr, close;
};
Result<WithClause> with_clause(TokenStream& s) {
  TARV_TRY(w, utils::token(s, K::With));
  TARV_TRY(open, utils::token(s, K::Paren));
  TARV_TRY(e, with_covergroup_expression_parser(s));
  TARV_TRY(close, utils::token(s, K::EParen));
  return WithClause{Piece(w), Piece(open), e, Piece(close)};
}

// One sequence reads every form of bins declaration; the check afterwards
// accepts the combinations of `wildcard`, size and `with` each value allows
// and picks the variant. A refused combination backtracks at the start with
// no expectation of its own.
Result<Piece> bins_declaration(TokenStream& s) {
  const Checkpoint start = s.checkpoint();
  std::uint32_t at = s.position();
  TARV_TRY(wildcard, opt(K::Wildcard)(s));
  const bool has_wildcard = s.position() != at;
  TARV_TRY(keyword, bins_keyword_parser(s));
  TARV_TRY(name, bin_identifier_parser(s));
  at = s.position();
  TARV_TRY(size, opt(K::Bracket, opt(covergroup_expression_parser), K::EBracket)(s));
  const std::uint32_t size_tokens = s.position() - at;  // 0 absent, 2 empty, more with an expression
  TARV_TRY(eq, utils::token(s, K::Eq));
  TARV_TRY(value, bins_value(s));
  TARV_TRY(with, optional_part(s, with_clause));
  TARV_TRY(iff, kIffClause(s));

  auto refuse = [&]() -> Result<Piece> {
    s.rewind(start);
    return backtrack_here(s);
  };
  auto with_group = [&]() {
    SpanAcc g(s);
    if (with) {
      g.add(with->with);
      g.add(with->open);
      g.add(with->expr);
      g.add(with->close);
    }
    return g.piece();
  };
  switch (value.value) {
    case BinsValue::RangeList:
      return build(s, BV::RangeList, wildcard, keyword, name, size, Piece(eq), value.a, value.b, value.c, with_group(),
                   iff);
    case BinsValue::CoverPoint:
      if (!with) return refuse();
      return build(s, BV::CoverPoint, wildcard, keyword, name, size, Piece(eq), value.a, with->with, with->open,
                   with->expr, with->close, iff);
    case BinsValue::Set:
      if (with) return refuse();
      return build(s, BV::Set, wildcard, keyword, name, size, Piece(eq), value.a, iff);
    case BinsValue::TransList:
      if (with || size_tokens > 2) return refuse();
      return build(s, BV::TransList, wildcard, keyword, name, size, Piece(eq), value.a, iff);
    case BinsValue::Default:
      if (with || has_wildcard) return refuse();
      return build(s, BV::Default, keyword, name, size, Piece(eq), value.a, iff);
    case BinsValue::DefaultSequence:
      if (with || has_wildcard || size_tokens != 0) return refuse();
      return build(s, BV::DefaultSequence, keyword, name, Piece(eq), value.a, value.b, iff);
  }
  return refuse();
}

}  // namespace

TARV_RULE(bins_or_options, alt(bins_declaration, node(BV::CoverageOption, coverage_option_parser)))

// --- value ranges

namespace {
using VR = CovergroupValueRangeVariant;

// `[` lower separator upper `]`: the lower bound is read once whatever
// separator follows, and the separator picks the variant.
Result<Piece> bracketed_pair(TokenStream& s) {
  static constexpr VR kBySeparator[] = {VR::Range, VR::PlusMinus, VR::PlusPercentMinus};
  TARV_TRY(open, utils::token(s, K::Bracket));
  TARV_TRY(low, covergroup_expression_parser(s));
  TARV_TRY(sep, combinators::keyword_choice(s, K::Colon, K::PlusSlashMinus, K::PlusPercentMinus));
  TARV_TRY(high, covergroup_expression_parser(s));
  TARV_TRY(close, utils::token(s, K::EBracket));
  return build(s, kBySeparator[sep.index], Piece(open), low, Piece(sep.metadata), high, Piece(close));
}
}  // namespace

TARV_RULE(covergroup_range_list,
          node(NodeKind::CovergroupRangeList, sep_list(covergroup_value_range_parser, K::Comma)))

// `$` is a token of its own only right after `[` and before `:`; anywhere
// else it is the expression `$`, so `[e : $]` is a plain range.
TARV_RULE(covergroup_value_range,
          alt(node(VR::DollarTo, K::Bracket, K::Dollar, K::Colon, covergroup_expression_parser, K::EBracket),
              bracketed_pair, node(VR::Expression, covergroup_expression_parser)))

// --- transitions

TARV_RULE(trans_list, node(NodeKind::TransList, K::Paren, trans_set_parser, K::EParen,
                           many(K::Comma, K::Paren, trans_set_parser, K::EParen)))

TARV_RULE(trans_set, node(NodeKind::TransSet, trans_range_list_parser, many(K::EqGt, trans_range_list_parser)))

namespace {
using TV = TransRangeListVariant;

// `[` followed by `*`, `->` or `=` (two tokens each), a repeat range and `]`.
struct RepetitionSuffix {
  TV variant;
  Piece open, kind, range, close;
};
Result<RepetitionSuffix> repetition_suffix(TokenStream& s) {
  static constexpr TV kByKind[] = {TV::Consecutive, TV::Goto, TV::Nonconsecutive};
  TARV_TRY(open, utils::token(s, K::Bracket));
  TARV_TRY(kind, combinators::keyword_choice(s, K::Star, K::MinusGt, K::Eq));
  TARV_TRY(range, repeat_range_parser(s));
  TARV_TRY(close, utils::token(s, K::EBracket));
  return RepetitionSuffix{kByKind[kind.index], Piece(open), Piece(kind.metadata), range, Piece(close)};
}

struct RangeTail {
  Piece colon, high;
};
Result<RangeTail> range_tail(TokenStream& s) {
  TARV_TRY(colon, utils::token(s, K::Colon));
  TARV_TRY(high, covergroup_expression_parser(s));
  return RangeTail{Piece(colon), high};
}
}  // namespace

// The repetition suffix is optional as one unit: when any part of it fails
// the item stands alone and the `[` is left to the caller.
Result<Piece> trans_range_list_parser(TokenStream& s) {
  TARV_TRY(item, trans_item_parser(s));
  TARV_TRY(suffix, optional_part(s, repetition_suffix));
  if (!suffix) return wrap(s, item, TV::Item);
  return build(s, suffix->variant, item, suffix->open, suffix->kind, suffix->range, suffix->close);
}

TARV_RULE(trans_item, node(NodeKind::TransItem, covergroup_range_list_parser))

// The `:` tail is optional: without it the range is its single bound.
Result<Piece> repeat_range_parser(TokenStream& s) {
  TARV_TRY(low, covergroup_expression_parser(s));
  TARV_TRY(tail, optional_part(s, range_tail));
  if (!tail) return wrap(s, low, RepeatRangeVariant::Single);
  return build(s, RepeatRangeVariant::Range, low, tail->colon, tail->high);
}

// --- crosses

TARV_RULE(cover_cross, node(NodeKind::CoverCross, opt(fast_peek(1, K::Colon), cross_identifier_parser, K::Colon), K::Cross,
                            list_of_cross_items_parser, kIffClause, cross_body_parser))

TARV_RULE(list_of_cross_items, node(NodeKind::ListOfCrossItems, cross_item_parser, K::Comma, cross_item_parser,
                                    many(K::Comma, cross_item_parser)))

// A variable and a cover point are both one identifier: the cover point
// form always takes it.
TARV_RULE(cross_item, node(CrossItemVariant::CoverPointIdentifier, cover_point_identifier_parser))

TARV_RULE(cross_body, alt(node(CrossBodyVariant::Items, K::Brace, many(cross_body_item_parser), K::EBrace),
                          node(CrossBodyVariant::Empty, K::SColon)))

TARV_RULE(cross_body_item,
          alt(node(CrossBodyItemVariant::FunctionDeclaration, function_declaration_parser),
              node(CrossBodyItemVariant::BinsSelectionOrOption, bins_selection_or_option_parser, K::SColon)))

TARV_RULE(bins_selection_or_option,
          alt(node(BinsSelectionOrOptionVariant::CoverageOption, attribute_instance_vec_parser, coverage_option_parser),
              node(BinsSelectionOrOptionVariant::BinsSelection, attribute_instance_vec_parser, bins_selection_parser)))

TARV_RULE(bins_selection, node(NodeKind::BinsSelection, bins_keyword_parser, bin_identifier_parser, K::Eq,
                               select_expression_parser, kIffClause))

// --- select expressions

using SV = SelectExpressionVariant;

// One loop over the infix `&&` and `||` and the postfix `with`. An operator
// the minimum power refuses ends the loop silently; once taken, a failure of
// what must follow it fails the whole expression. Only parentheses and right
// operands recurse, so long chains stay flat.
Result<Piece> select_expression_bp_parser(TokenStream& s, BindingPower min) {
  TARV_STACK_GUARD(s, "select expression");
  TARV_TRY(first, basic_select_expression_parser(s));
  Piece cur = first;
  for (;;) {
    const ParserToken* next = s.peek();
    if (!next) return cur;
    const TokenKind k = next->kind;
    if (k == K::AmpAmp && min <= kAndLeft) {
      TARV_TRY(e, extend(s, SV::And, cur, K::AmpAmp, arg(select_expression_bp_parser, kAndRight)));
      cur = e;
    } else if (k == K::PipePipe && min <= kOrLeft) {
      TARV_TRY(e, extend(s, SV::Or, cur, K::PipePipe, arg(select_expression_bp_parser, kOrRight)));
      cur = e;
    } else if (k == K::With && min <= kWithLeft) {
      TARV_TRY(e, extend(s, SV::With, cur, K::With, K::Paren, with_covergroup_expression_parser, K::EParen,
                         kMatchesPart));
      cur = e;
    } else {
      return cur;
    }
  }
}
TARV_RULE(select_expression, arg(select_expression_bp_parser, 0))

// A name reaches the cross-set form first, whose expression takes `&&` and
// `||` itself; the name alone is a cross identifier only when that whole
// expression fails.
TARV_RULE(basic_select_expression,
          alt(node(SV::Condition, select_condition_parser), node(SV::Not, K::Exclamation, select_condition_parser),
              node(SV::Paren, K::Paren, select_expression_parser, K::EParen),
              node(SV::CrossSet, cross_set_expression_parser, kMatchesPart),
              node(SV::CrossIdentifier, cross_identifier_parser)))

TARV_RULE(select_condition,
          node(NodeKind::SelectCondition, K::Binsof, K::Paren, bins_expression_parser, K::EParen,
               opt(K::Intersect, K::Brace, covergroup_range_list_parser, K::EBrace)))

// A variable is one identifier, which the cover point form always takes.
TARV_RULE(bins_expression, node(BinsExpressionVariant::CoverPoint, cover_point_identifier_parser,
                                opt(K::Period, bin_identifier_parser)))

// --- covergroup expressions

TARV_RULE(covergroup_expression, node(NodeKind::CovergroupExpression, expression_parser))
TARV_RULE(set_covergroup_expression, node(NodeKind::SetCovergroupExpression, covergroup_expression_parser))
TARV_RULE(with_covergroup_expression, node(NodeKind::WithCovergroupExpression, covergroup_expression_parser))
TARV_RULE(cross_set_expression, node(NodeKind::CrossSetExpression, covergroup_expression_parser))

// A lone `$` is an expression; the `$` form is reached only when an
// expression starting with `$` fails as a whole.
TARV_RULE(integer_covergroup_expression,
          alt(node(IntegerCovergroupExpressionVariant::Expression, covergroup_expression_parser),
              node(IntegerCovergroupExpressionVariant::Dollar, K::Dollar)))

}  // namespace tarv_parser::parser::declarations::covergroup_declarations
