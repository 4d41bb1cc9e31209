// Leaf identifier rules (A.9.3) and the one-name wrappers. Keywords and the
// reserved `$` names are token kinds of their own, so the kind decides.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::general::identifiers {

// Reads a single name token and places it in the syntax tree under the node kind of the grammar
// production that asked for it. The identifier rule accepts a simple or an escaped identifier and
// records which through its variant. The one-name rules call it and add a node of their own, so
// they match exactly the same tokens and differ only in that node. No declaration is looked up, so
// several of them can accept the same text, and the order in which a caller tries them settles the
// reading. Two variable rules wrap variable_identifier instead, which puts one more node around
// the name.
TARV_RULE(identifier, labelled(Label::Identifier, kind_leaf(IdentifierVariant{}, K::SimpleIdentifier,
                                                            K::EscapedIdentifier)))

// A simple identifier without `$` is exactly the C form.
TARV_RULE(c_identifier, labelled(Label::CIdentifier, token_leaf(NodeKind::CIdentifier, [](const Token& t) {
                                   // The kind is tested before the text, so an escaped identifier
                                   // is refused even when its characters would make a C name. The
                                   // token kind alone is not enough for simple identifiers either,
                                   // since their text may hold a `$` after the first character.
                                   // For example, `data_1` has no `$`, find gives npos and the
                                   // result is 0, which accepts the token; `data$1` has one at
                                   // index 4, so the result is -1 and the rule does not match.
                                   // Keep the refusing value negative, because 0 is a valid result
                                   // here and not a false one.
                                   return t.kind == K::SimpleIdentifier &&
                                                  t.text().find('$') == std::string_view::npos
                                              ? 0
                                              : -1;
                                 }, K::SimpleIdentifier)))

TARV_RULE(system_tf_identifier,
          labelled(Label::SystemTfIdentifier,
                   alt(node(NodeKind::SystemTfIdentifier, K::DollarFatal), node(NodeKind::SystemTfIdentifier, K::DollarError),
                       node(NodeKind::SystemTfIdentifier, K::DollarWarning), node(NodeKind::SystemTfIdentifier, K::DollarInfo),
                       kind_leaf(NodeKind::SystemTfIdentifier, K::SystemTfIdentifier))))

TARV_RULE(class_variable_identifier, node(NodeKind::ClassVariableIdentifier, variable_identifier_parser))
TARV_RULE(dynamic_array_variable_identifier, node(NodeKind::DynamicArrayVariableIdentifier, variable_identifier_parser))

// One-name rules: an identifier in the production's node.
TARV_RULE(block_identifier, node(NodeKind::BlockIdentifier, identifier_parser))
TARV_RULE(bin_identifier, node(NodeKind::BinIdentifier, identifier_parser))
TARV_RULE(cell_identifier, node(NodeKind::CellIdentifier, identifier_parser))
TARV_RULE(checker_identifier, node(NodeKind::CheckerIdentifier, identifier_parser))
TARV_RULE(class_identifier, node(NodeKind::ClassIdentifier, identifier_parser))
TARV_RULE(clocking_identifier, node(NodeKind::ClockingIdentifier, identifier_parser))
TARV_RULE(config_identifier, node(NodeKind::ConfigIdentifier, identifier_parser))
TARV_RULE(const_identifier, node(NodeKind::ConstIdentifier, identifier_parser))
TARV_RULE(constraint_identifier, node(NodeKind::ConstraintIdentifier, identifier_parser))
TARV_RULE(covergroup_identifier, node(NodeKind::CovergroupIdentifier, identifier_parser))
TARV_RULE(cover_point_identifier, node(NodeKind::CoverPointIdentifier, identifier_parser))
TARV_RULE(cross_identifier, node(NodeKind::CrossIdentifier, identifier_parser))
TARV_RULE(enum_identifier, node(NodeKind::EnumIdentifier, identifier_parser))
TARV_RULE(formal_port_identifier, node(NodeKind::FormalPortIdentifier, identifier_parser))
TARV_RULE(function_identifier, node(NodeKind::FunctionIdentifier, identifier_parser))
TARV_RULE(generate_block_identifier, node(NodeKind::GenerateBlockIdentifier, identifier_parser))
TARV_RULE(genvar_identifier, node(NodeKind::GenvarIdentifier, identifier_parser))
TARV_RULE(index_variable_identifier, node(NodeKind::IndexVariableIdentifier, identifier_parser))
TARV_RULE(interface_identifier, node(NodeKind::InterfaceIdentifier, identifier_parser))
TARV_RULE(interface_port_identifier, node(NodeKind::InterfacePortIdentifier, identifier_parser))
TARV_RULE(inout_port_identifier, node(NodeKind::InoutPortIdentifier, identifier_parser))
TARV_RULE(input_port_identifier, node(NodeKind::InputPortIdentifier, identifier_parser))
TARV_RULE(instance_identifier, node(NodeKind::InstanceIdentifier, identifier_parser))
TARV_RULE(library_identifier, node(NodeKind::LibraryIdentifier, identifier_parser))
TARV_RULE(member_identifier, node(NodeKind::MemberIdentifier, identifier_parser))
TARV_RULE(method_identifier, node(NodeKind::MethodIdentifier, identifier_parser))
TARV_RULE(modport_identifier, node(NodeKind::ModportIdentifier, identifier_parser))
TARV_RULE(module_identifier, node(NodeKind::ModuleIdentifier, identifier_parser))
TARV_RULE(net_identifier, node(NodeKind::NetIdentifier, identifier_parser))
TARV_RULE(nettype_identifier, node(NodeKind::NettypeIdentifier, identifier_parser))
TARV_RULE(output_port_identifier, node(NodeKind::OutputPortIdentifier, identifier_parser))
TARV_RULE(package_identifier, node(NodeKind::PackageIdentifier, identifier_parser))
TARV_RULE(parameter_identifier, node(NodeKind::ParameterIdentifier, identifier_parser))
TARV_RULE(port_identifier, node(NodeKind::PortIdentifier, identifier_parser))
TARV_RULE(program_identifier, node(NodeKind::ProgramIdentifier, identifier_parser))
TARV_RULE(property_identifier, node(NodeKind::PropertyIdentifier, identifier_parser))
TARV_RULE(rs_production_identifier, node(NodeKind::RsProductionIdentifier, identifier_parser))
TARV_RULE(sequence_identifier, node(NodeKind::SequenceIdentifier, identifier_parser))
TARV_RULE(signal_identifier, node(NodeKind::SignalIdentifier, identifier_parser))
TARV_RULE(specparam_identifier, node(NodeKind::SpecparamIdentifier, identifier_parser))
TARV_RULE(task_identifier, node(NodeKind::TaskIdentifier, identifier_parser))
TARV_RULE(terminal_identifier, node(NodeKind::TerminalIdentifier, identifier_parser))
TARV_RULE(tf_identifier, node(NodeKind::TfIdentifier, identifier_parser))
TARV_RULE(topmodule_identifier, node(NodeKind::TopmoduleIdentifier, identifier_parser))
TARV_RULE(type_identifier, node(NodeKind::TypeIdentifier, identifier_parser))
TARV_RULE(udp_identifier, node(NodeKind::UdpIdentifier, identifier_parser))
TARV_RULE(variable_identifier, node(NodeKind::VariableIdentifier, identifier_parser))

}  // namespace tarv_parser::parser::general::identifiers
