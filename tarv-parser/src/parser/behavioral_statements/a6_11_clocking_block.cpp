// Clocking blocks: declarations, items, skews, clocking drives and cycle delays.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::behavioral_statements::clocking_block {

namespace {

inline constexpr auto end_label = opt(K::Colon, clocking_identifier_parser);

// `input` skew, then an optional `output` skew part: the input variant when
// the part is absent, the input-output variant (its four parts flat) when
// present. The skews are required in a default skew, optional in a direction.
template <class V, class Skew>
Result<Piece> input_then_output(TokenStream& s, const Skew& skew, V input_variant, V both_variant) {
  TARV_TRY(in, utils::token(s, K::Input));
  TARV_TRY(in_skew, skew(s));
  const Checkpoint cp = s.checkpoint();
  auto out = utils::token(s, K::Output);
  if (out.ok()) {
    auto out_skew = skew(s);
    if (out_skew.ok()) return build(s, both_variant, Piece(in), in_skew, Piece(out.value()), out_skew.value());
    out = std::move(out_skew).take_failure();
  }
  ParseFailure f = std::move(out).take_failure();
  if (!f.is_backtrack()) return f;
  s.rewind(cp);
  s.note(std::move(f));
  return build(s, input_variant, Piece(in), in_skew);
}

inline constexpr auto optional_skew = opt(clocking_skew_parser);

}  // namespace

TARV_RULE(clocking_declaration,
          alt(node(ClockingDeclarationVariant::Clocking, opt(K::Default), K::Clocking, opt(clocking_identifier_parser),
                   clocking_event_parser, K::SColon, many(clocking_item_parser), K::Endclocking, end_label),
              node(ClockingDeclarationVariant::Global, K::Global, K::Clocking, opt(clocking_identifier_parser),
                   clocking_event_parser, K::SColon, many(clocking_item_parser), K::Endclocking, end_label)))

TARV_RULE(clocking_item,
          alt(node(ClockingItemVariant::DefaultSkew, K::Default, default_skew_parser, K::SColon),
              node(ClockingItemVariant::ClockingDirection, clocking_direction_parser,
                   list_of_clocking_decl_assign_parser, K::SColon),
              node(ClockingItemVariant::AssertionItemDeclaration, attribute_instance_vec_parser,
                   assertion_item_declaration_parser)))

// Only the order input, then output is accepted.
TARV_RULE(default_skew,
          alt([](TokenStream& s) {
                return input_then_output(s, clocking_skew_parser, DefaultSkewVariant::Input,
                                         DefaultSkewVariant::InputOutput);
              },
              node(DefaultSkewVariant::Output, K::Output, clocking_skew_parser)))

TARV_RULE(clocking_direction,
          alt([](TokenStream& s) {
                return input_then_output(s, optional_skew, ClockingDirectionVariant::Input,
                                         ClockingDirectionVariant::InputOutput);
              },
              node(ClockingDirectionVariant::Output, K::Output, optional_skew),
              node(ClockingDirectionVariant::Inout, K::Inout)))

TARV_RULE(list_of_clocking_decl_assign,
          node(NodeKind::ListOfClockingDeclAssign, sep_list(clocking_decl_assign_parser, K::Comma)))

// A signal is one identifier: a dotted name stops at its `.`.
TARV_RULE(clocking_decl_assign,
          node(NodeKind::ClockingDeclAssign, signal_identifier_parser, opt(K::Eq, expression_parser)))

TARV_RULE(clocking_skew,
          alt(node(ClockingSkewVariant::EdgeIdentifier, edge_identifier_parser, opt(delay_control_parser)),
              node(ClockingSkewVariant::DelayControl, delay_control_parser)))

TARV_RULE(clocking_drive,
          node(NodeKind::ClockingDrive, clockvar_expression_parser, K::LtEq, opt(cycle_delay_parser), expression_parser))

TARV_RULE(clockvar_expression, node(NodeKind::ClockvarExpression, clockvar_parser, select_parser))

TARV_RULE(clockvar, node(NodeKind::Clockvar, hierarchical_identifier_parser))

// `##` is one token; only the first name of a scoped or dotted name is taken.
TARV_RULE(cycle_delay,
          alt(node(CycleDelayVariant::IntegralNumber, K::PoundPound, integral_number_parser),
              node(CycleDelayVariant::Identifier, K::PoundPound, identifier_parser),
              node(CycleDelayVariant::Expression, K::PoundPound, parenthesised(expression_parser))))

}  // namespace tarv_parser::parser::behavioral_statements::clocking_block
