// Path delay values: one, two, three, six or twelve constant min:typ:max
// values, bare or in one pair of parentheses.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::specify_section::specify_path_delays {

namespace {

// Each value kind wraps one path delay expression; they differ only in name.
constexpr auto value(NodeKind kind) { return node(kind, path_delay_expression_parser); }

}  // namespace

TARV_RULE(path_delay_expression, node(NodeKind::PathDelayExpression, constant_mintypmax_expression_parser))

TARV_RULE(t_path_delay_expression, value(NodeKind::TPathDelayExpression))
TARV_RULE(trise_path_delay_expression, value(NodeKind::TrisePathDelayExpression))
TARV_RULE(tfall_path_delay_expression, value(NodeKind::TfallPathDelayExpression))
TARV_RULE(tz_path_delay_expression, value(NodeKind::TzPathDelayExpression))
TARV_RULE(t01_path_delay_expression, value(NodeKind::T01PathDelayExpression))
TARV_RULE(t10_path_delay_expression, value(NodeKind::T10PathDelayExpression))
TARV_RULE(t0z_path_delay_expression, value(NodeKind::T0zPathDelayExpression))
TARV_RULE(tz1_path_delay_expression, value(NodeKind::Tz1PathDelayExpression))
TARV_RULE(t1z_path_delay_expression, value(NodeKind::T1zPathDelayExpression))
TARV_RULE(tz0_path_delay_expression, value(NodeKind::Tz0PathDelayExpression))
TARV_RULE(t0x_path_delay_expression, value(NodeKind::T0xPathDelayExpression))
TARV_RULE(tx1_path_delay_expression, value(NodeKind::Tx1PathDelayExpression))
TARV_RULE(t1x_path_delay_expression, value(NodeKind::T1xPathDelayExpression))
TARV_RULE(tx0_path_delay_expression, value(NodeKind::Tx0PathDelayExpression))
TARV_RULE(txz_path_delay_expression, value(NodeKind::TxzPathDelayExpression))
TARV_RULE(tzx_path_delay_expression, value(NodeKind::TzxPathDelayExpression))

namespace {

using LV = ListOfPathDelayExpressionsVariant;
constexpr auto kComma = K::Comma;

// The first six values of the twelve-value form, each with the comma after it;
// the six-value form is the same run without its last comma.
constexpr auto kSixWithComma =
    seq(t01_path_delay_expression_parser, kComma, t10_path_delay_expression_parser, kComma,
        t0z_path_delay_expression_parser, kComma, tz1_path_delay_expression_parser, kComma,
        t1z_path_delay_expression_parser, kComma, tz0_path_delay_expression_parser, kComma);
constexpr auto kLastSix = seq(t0x_path_delay_expression_parser, kComma, tx1_path_delay_expression_parser, kComma,
                              t1x_path_delay_expression_parser, kComma, tx0_path_delay_expression_parser, kComma,
                              txz_path_delay_expression_parser, kComma, tzx_path_delay_expression_parser);

}  // namespace

// Longest form first: each shorter form is a prefix of the next, so the
// one-value form, tried last, succeeds whenever the first value parses. The
// values re-parsed by the shorter forms are memo hits of the expression rules.
TARV_RULE(list_of_path_delay_expressions,
          alt(node(LV::Twelve, kSixWithComma, kLastSix),
              node(LV::Six, t01_path_delay_expression_parser, kComma, t10_path_delay_expression_parser, kComma,
                   t0z_path_delay_expression_parser, kComma, tz1_path_delay_expression_parser, kComma,
                   t1z_path_delay_expression_parser, kComma, tz0_path_delay_expression_parser),
              node(LV::Three, trise_path_delay_expression_parser, kComma, tfall_path_delay_expression_parser, kComma,
                   tz_path_delay_expression_parser),
              node(LV::Two, trise_path_delay_expression_parser, kComma, tfall_path_delay_expression_parser),
              node(LV::One, t_path_delay_expression_parser)))

// `(5)` is read bare, its parentheses being part of the value; the
// parenthesised form is built only for a list of two or more values.
TARV_RULE(path_delay_value,
          alt(node(PathDelayValueVariant::ListOfPathDelayExpressions, list_of_path_delay_expressions_parser),
              node(PathDelayValueVariant::Parenthesised, parenthesised(list_of_path_delay_expressions_parser))))

}  // namespace tarv_parser::parser::specify_section::specify_path_delays
