// Primitive terminals (A.3.3): each connection keeps its role as a node of its
// own around the expression or net left-side value it wraps.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::primitive_instances::primitive_terminals {

TARV_RULE(enable_terminal, node(NodeKind::EnableTerminal, expression_parser))
TARV_RULE(inout_terminal, node(NodeKind::InoutTerminal, net_lvalue_parser))
TARV_RULE(input_terminal, node(NodeKind::InputTerminal, expression_parser))
TARV_RULE(ncontrol_terminal, node(NodeKind::NcontrolTerminal, expression_parser))
TARV_RULE(output_terminal, node(NodeKind::OutputTerminal, net_lvalue_parser))
TARV_RULE(pcontrol_terminal, node(NodeKind::PcontrolTerminal, expression_parser))

}  // namespace tarv_parser::parser::primitive_instances::primitive_terminals
