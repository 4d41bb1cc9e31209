// The twelve system timing checks, written as one table: each is its keyword,
// `(`, its comma-separated fixed arguments, its optional trailing group, `)`
// and `;`.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::specify_section::system_timing_checks::system_timing_check_commands {

namespace {

// A trailing position: [ `,` [ argument ] [ next position ] ]. Once its comma
// is taken it never backs out: a missing or unparsable argument is noted and
// left absent, and the check meets the unread token where it expects `)`.
template <class Arg, class... Next>
constexpr auto position(Arg argument, Next... next) {
  // The next position sits inside this one's `opt`, so it is tried only after this comma has been
  // taken; a later argument can be reached only through the commas of all earlier ones. In
  // `$timeskew(r, d, 5, , 1);` the comma after `5` opens the notifier position, the notifier does
  // not parse at the second comma and stays absent, and that comma opens the flag position, which
  // reads `1`. With no comma at all the whole group is absent, and a trailing comma as in `5,)` is
  // accepted with its argument absent.
  return opt(K::Comma, opt(argument), next...);
}

// One position only: after `, n` a further comma is left unread, and the check fails on it where
// it expects `)`.
constexpr auto kNotifierTail = position(notifier_parser);
// The nesting order is the source order, so giving the last flag alone takes three commas: `5, , ,
// 1` leaves the notifier and the event-based flag absent.
constexpr auto kFlagsTail = position(notifier_parser, position(event_based_flag_parser, position(remain_active_flag_parser)));
// Five positions follow the two limits, each opened by its own comma. To name only the delayed
// data, `$setuphold(r, d, 1, 2, , , , , dd);` needs five commas after `2`, the first four leaving
// their arguments absent.
constexpr auto kDelayedTail =
    position(notifier_parser,
             position(timestamp_condition_parser,
                      position(timecheck_condition_parser,
                               position(delayed_reference_parser, position(delayed_data_parser)))));

// keyword `(` first {`,` argument} tail `)` `;`
template <class Tail, class First, class... Rest>
constexpr auto check(NodeKind kind, TokenKind keyword, Tail tail, First first, Rest... rest) {
  // The pack expansion puts a comma in front of each argument in `rest`; `first` is passed apart
  // because it follows `(` directly. These arguments are all required, so a missing one fails the
  // check, while the tail may match nothing. For `$hold(r, d, 3);` the parts run keyword, `(`,
  // `r`, `,` `d`, `,` `3`, an empty tail, `)` and `;`.
  return node(kind, keyword, K::Paren, first, flat(K::Comma, rest)..., tail, K::EParen, K::SColon);
}

}  // namespace

// This check takes the data event before the reference event; the other checks that take both have
// them the other way round. Both rules wrap the same event parser, so swapping them would still
// parse but label the nodes wrongly: in `$setup(d, posedge clk, 3);` `d` must become the data
// event.
TARV_RULE(dollar_setup_timing_check, check(NodeKind::DollarSetupTimingCheck, K::DollarSetup, kNotifierTail,
                                           data_event_parser, reference_event_parser, timing_check_limit_parser))
TARV_RULE(dollar_hold_timing_check, check(NodeKind::DollarHoldTimingCheck, K::DollarHold, kNotifierTail,
                                          reference_event_parser, data_event_parser, timing_check_limit_parser))
TARV_RULE(dollar_setuphold_timing_check,
          check(NodeKind::DollarSetupholdTimingCheck, K::DollarSetuphold, kDelayedTail, reference_event_parser,
                data_event_parser, timing_check_limit_parser, timing_check_limit_parser))
TARV_RULE(dollar_recovery_timing_check, check(NodeKind::DollarRecoveryTimingCheck, K::DollarRecovery, kNotifierTail,
                                              reference_event_parser, data_event_parser, timing_check_limit_parser))
TARV_RULE(dollar_removal_timing_check, check(NodeKind::DollarRemovalTimingCheck, K::DollarRemoval, kNotifierTail,
                                             reference_event_parser, data_event_parser, timing_check_limit_parser))
TARV_RULE(dollar_recrem_timing_check,
          check(NodeKind::DollarRecremTimingCheck, K::DollarRecrem, kDelayedTail, reference_event_parser,
                data_event_parser, timing_check_limit_parser, timing_check_limit_parser))
TARV_RULE(dollar_skew_timing_check, check(NodeKind::DollarSkewTimingCheck, K::DollarSkew, kNotifierTail,
                                          reference_event_parser, data_event_parser, timing_check_limit_parser))
TARV_RULE(dollar_timeskew_timing_check, check(NodeKind::DollarTimeskewTimingCheck, K::DollarTimeskew, kFlagsTail,
                                              reference_event_parser, data_event_parser, timing_check_limit_parser))
TARV_RULE(dollar_fullskew_timing_check,
          check(NodeKind::DollarFullskewTimingCheck, K::DollarFullskew, kFlagsTail, reference_event_parser,
                data_event_parser, timing_check_limit_parser, timing_check_limit_parser))
TARV_RULE(dollar_period_timing_check, check(NodeKind::DollarPeriodTimingCheck, K::DollarPeriod, kNotifierTail,
                                            controlled_reference_event_parser, timing_check_limit_parser))
TARV_RULE(dollar_width_timing_check, check(NodeKind::DollarWidthTimingCheck, K::DollarWidth, kNotifierTail,
                                           controlled_reference_event_parser, timing_check_limit_parser,
                                           threshold_parser))
TARV_RULE(dollar_nochange_timing_check,
          check(NodeKind::DollarNochangeTimingCheck, K::DollarNochange, kNotifierTail, reference_event_parser,
                data_event_parser, start_edge_offset_parser, end_edge_offset_parser))

namespace {
using SV = SystemTimingCheckVariant;
}  // namespace

// Each check starts with its own keyword, so at most one gets past it.
TARV_RULE(system_timing_check,
          alt(node(SV::DollarSetupTimingCheck, dollar_setup_timing_check_parser),
              node(SV::DollarHoldTimingCheck, dollar_hold_timing_check_parser),
              node(SV::DollarSetupholdTimingCheck, dollar_setuphold_timing_check_parser),
              node(SV::DollarRecoveryTimingCheck, dollar_recovery_timing_check_parser),
              node(SV::DollarRemovalTimingCheck, dollar_removal_timing_check_parser),
              node(SV::DollarRecremTimingCheck, dollar_recrem_timing_check_parser),
              node(SV::DollarSkewTimingCheck, dollar_skew_timing_check_parser),
              node(SV::DollarTimeskewTimingCheck, dollar_timeskew_timing_check_parser),
              node(SV::DollarFullskewTimingCheck, dollar_fullskew_timing_check_parser),
              node(SV::DollarPeriodTimingCheck, dollar_period_timing_check_parser),
              node(SV::DollarWidthTimingCheck, dollar_width_timing_check_parser),
              node(SV::DollarNochangeTimingCheck, dollar_nochange_timing_check_parser)))

}  // namespace tarv_parser::parser::specify_section::system_timing_checks::system_timing_check_commands
