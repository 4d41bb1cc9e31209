// Gate and switch instantiations (A.3.1): a type keyword, the strength and
// delay its family allows, and comma-separated instances whose terminals
// depend on the family.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::primitive_instances::primitive_instantiation_and_instances {

using V = GateInstantiationVariant;

// The type keywords are disjoint, so only the arm of the first token can get
// past it. The mos arm comes before the enable arm.
TARV_RULE(gate_instantiation,
  alt(node(V::CmosSwitch, cmos_switchtype_parser, opt(delay3_parser), cmos_switch_instance_parser,
           many(K::Comma, cmos_switch_instance_parser), K::SColon),
      node(V::MosSwitch, mos_switchtype_parser, opt(delay3_parser), mos_switch_instance_parser,
           many(K::Comma, mos_switch_instance_parser), K::SColon),
      node(V::EnableGate, enable_gatetype_parser, opt(drive_strength_parser), opt(delay3_parser),
           enable_gate_instance_parser, many(K::Comma, enable_gate_instance_parser), K::SColon),
      node(V::NInputGate, n_input_gatetype_parser, opt(drive_strength_parser), opt(delay2_parser),
           n_input_gate_instance_parser, many(K::Comma, n_input_gate_instance_parser), K::SColon),
      node(V::NOutputGate, n_output_gatetype_parser, opt(drive_strength_parser), opt(delay2_parser),
           n_output_gate_instance_parser, many(K::Comma, n_output_gate_instance_parser), K::SColon),
      node(V::PassEnableSwitch, pass_en_switchtype_parser, opt(delay2_parser), pass_enable_switch_instance_parser,
           many(K::Comma, pass_enable_switch_instance_parser), K::SColon),
      node(V::PassSwitch, pass_switchtype_parser, pass_switch_instance_parser,
           many(K::Comma, pass_switch_instance_parser), K::SColon),
      // The strength is tried before the instance, as both may open with `(`.
      node(V::PulldownGate, K::Pulldown, opt(pulldown_strength_parser), pull_gate_instance_parser,
           many(K::Comma, pull_gate_instance_parser), K::SColon),
      node(V::PullupGate, K::Pullup, opt(pullup_strength_parser), pull_gate_instance_parser,
           many(K::Comma, pull_gate_instance_parser), K::SColon)))

TARV_RULE(cmos_switch_instance,
  node(NodeKind::CmosSwitchInstance, opt(name_of_instance_parser), K::Paren, output_terminal_parser, K::Comma,
       input_terminal_parser, K::Comma, ncontrol_terminal_parser, K::Comma, pcontrol_terminal_parser, K::EParen))

TARV_RULE(enable_gate_instance,
  node(NodeKind::EnableGateInstance, opt(name_of_instance_parser), K::Paren, output_terminal_parser, K::Comma,
       input_terminal_parser, K::Comma, enable_terminal_parser, K::EParen))

TARV_RULE(mos_switch_instance,
  node(NodeKind::MosSwitchInstance, opt(name_of_instance_parser), K::Paren, output_terminal_parser, K::Comma,
       input_terminal_parser, K::Comma, enable_terminal_parser, K::EParen))

TARV_RULE(n_input_gate_instance,
  node(NodeKind::NInputGateInstance, opt(name_of_instance_parser), K::Paren, output_terminal_parser, K::Comma,
       input_terminal_parser, many(K::Comma, input_terminal_parser), K::EParen))

// A value is a further output only when a comma follows it, so the last value
// before `)` is always the input, whatever it is.
TARV_RULE(n_output_gate_instance,
  node(NodeKind::NOutputGateInstance, opt(name_of_instance_parser), K::Paren, output_terminal_parser,
       many(K::Comma, look(output_terminal_parser, K::Comma), output_terminal_parser), K::Comma,
       input_terminal_parser, K::EParen))

TARV_RULE(pass_switch_instance,
  node(NodeKind::PassSwitchInstance, opt(name_of_instance_parser), K::Paren, inout_terminal_parser, K::Comma,
       inout_terminal_parser, K::EParen))

TARV_RULE(pass_enable_switch_instance,
  node(NodeKind::PassEnableSwitchInstance, opt(name_of_instance_parser), K::Paren, inout_terminal_parser, K::Comma,
       inout_terminal_parser, K::Comma, enable_terminal_parser, K::EParen))

TARV_RULE(pull_gate_instance,
  node(NodeKind::PullGateInstance, opt(name_of_instance_parser), K::Paren, output_terminal_parser, K::EParen))

}  // namespace tarv_parser::parser::primitive_instances::primitive_instantiation_and_instances
