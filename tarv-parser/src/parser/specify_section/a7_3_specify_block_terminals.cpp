// Specify block terminals: the ports that paths, pulse-style declarations and
// timing check events name, each with an optional constant range.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::specify_section::specify_block_terminals {

TARV_RULE(list_of_path_inputs,
          node(NodeKind::ListOfPathInputs, sep_list(specify_input_terminal_descriptor_parser, K::Comma)))
TARV_RULE(list_of_path_outputs,
          node(NodeKind::ListOfPathOutputs, sep_list(specify_output_terminal_descriptor_parser, K::Comma)))

TARV_RULE(specify_input_terminal_descriptor,
          node(NodeKind::SpecifyInputTerminalDescriptor, input_identifier_parser,
               opt_bracketed(constant_range_expression_parser)))
TARV_RULE(specify_output_terminal_descriptor,
          node(NodeKind::SpecifyOutputTerminalDescriptor, output_identifier_parser,
               opt_bracketed(constant_range_expression_parser)))

// The interface port is tried first: it needs the `.` after the first name.
// The inout form accepts what the port form before it does, so it is never
// built; it stays as the last alternative all the same.
TARV_RULE(input_identifier,
          alt(node(InputIdentifierVariant::InterfaceIdentifier, interface_identifier_parser, K::Period,
                   port_identifier_parser),
              node(InputIdentifierVariant::InputPortIdentifier, input_port_identifier_parser),
              node(InputIdentifierVariant::InoutPortIdentifier, inout_port_identifier_parser)))
TARV_RULE(output_identifier,
          alt(node(OutputIdentifierVariant::InterfaceIdentifier, interface_identifier_parser, K::Period,
                   port_identifier_parser),
              node(OutputIdentifierVariant::OutputPortIdentifier, output_port_identifier_parser),
              node(OutputIdentifierVariant::InoutPortIdentifier, inout_port_identifier_parser)))

}  // namespace tarv_parser::parser::specify_section::specify_block_terminals
