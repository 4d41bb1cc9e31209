// Clocking blocks: declarations, items, skews, clocking drives and cycle delays.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::behavioral_statements::clocking_block {

using namespace tarv_parser::parser::grammar;

namespace {

inline constexpr auto end_label = opt(K::Colon, clocking_identifier_parser);

// `input` [skew] followed by an optional `output` [skew] part: the input form
// when the part is absent, the input-output form (its four parts flat) when
// present. `Skew` is the skew part, required for a default skew.
template <class Skew>
Result<Piece> input_then_output(TokenStream& s, Skew skew, NodeKind kind, std::uint16_t input_variant,
                                std::uint16_t both_variant) {
  NodeBuilder b(s);
  TARV_TRY(in, token(s, K::Input));
  b.add(in);
  TARV_TRY(in_skew, skew(s));
  b.add(in_skew);
  const Checkpoint cp = s.checkpoint();
  std::optional<ParseFailure> failed;
  auto out = token(s, K::Output);
  if (out.ok()) {
    auto out_skew = skew(s);
    if (out_skew.ok()) {
      b.add(out.value());
      b.add(out_skew.value());
      return b.finish(kind, both_variant);
    }
    failed.emplace(std::move(out_skew).take_failure());
  } else {
    failed.emplace(std::move(out).take_failure());
  }
  ParseFailure f = std::move(*failed);
  if (!f.is_backtrack()) return f;
  s.rewind(cp);
  s.note(std::move(f));
  return b.finish(kind, input_variant);
}

}  // namespace

TARV_RULE(clocking_declaration,
          alt(node(ClockingDeclarationVariant::Clocking, opt(K::Default), K::Clocking, opt(clocking_identifier_parser),
                   clocking_event_parser, K::SColon, many(clocking_item_parser), K::Endclocking, end_label),
              node(ClockingDeclarationVariant::Global, K::Global, K::Clocking, opt(clocking_identifier_parser),
                   clocking_event_parser, K::SColon, many(clocking_item_parser), K::Endclocking, end_label)))

TARV_RULE(clocking_item,
          alt(node(ClockingItemVariant::Default, K::Default, default_skew_parser, K::SColon),
              node(ClockingItemVariant::Direction, clocking_direction_parser, list_of_clocking_decl_assign_parser,
                   K::SColon),
              node(ClockingItemVariant::AssertionItemDeclaration, attribute_instance_vec_parser,
                   assertion_item_declaration_parser)))

TARV_RULE(default_skew,
          alt([](TokenStream& s) {
                return input_then_output(s, clocking_skew_parser, NodeKind::DefaultSkew,
                                         DefaultSkewVariant::Input, DefaultSkewVariant::InputOutput);
              },
              node(DefaultSkewVariant::Output, K::Output, clocking_skew_parser)))

TARV_RULE(clocking_direction,
          alt([](TokenStream& s) {
                return input_then_output(s, opt(clocking_skew_parser), NodeKind::ClockingDirection,
                                         ClockingDirectionVariant::Input, ClockingDirectionVariant::InputOutput);
              },
              node(ClockingDirectionVariant::Output, K::Output, opt(clocking_skew_parser)),
              node(ClockingDirectionVariant::Inout, K::Inout)))

TARV_RULE(list_of_clocking_decl_assign,
          node(NodeKind::ListOfClockingDeclAssign, sep_list(clocking_decl_assign_parser, K::Comma)))

TARV_RULE(clocking_decl_assign,
          node(NodeKind::ClockingDeclAssign, signal_identifier_parser, opt(K::Eq, expression_parser)))

TARV_RULE(clocking_skew,
          alt(node(ClockingSkewVariant::Edge, edge_identifier_parser, opt(delay_control_parser)),
              node(ClockingSkewVariant::DelayControl, delay_control_parser)))

// The clockvar and its expression have no rules of their own.
TARV_RULE(clocking_drive,
          node(NodeKind::ClockingDrive,
               node(NodeKind::ClockvarExpression, node(NodeKind::Clockvar, hierarchical_identifier_parser),
                    select_parser),
               K::LtEq, opt(cycle_delay_parser), expression_parser))

TARV_RULE(cycle_delay,
          alt(node(CycleDelayVariant::IntegralNumber, K::PoundPound, integral_number_parser),
              node(CycleDelayVariant::Identifier, K::PoundPound, identifier_parser),
              node(CycleDelayVariant::Parenthesized, K::PoundPound, K::Paren, expression_parser, K::EParen)))

}  // namespace tarv_parser::parser::behavioral_statements::clocking_block
