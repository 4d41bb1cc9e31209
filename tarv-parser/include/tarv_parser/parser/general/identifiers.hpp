// Identifier rules of A.9.3: leaf identifiers, one-name wrappers, scoped and
// hierarchical identifiers, and the class scope that scoped names stand on.
#pragma once
#include "tarv_parser/parser/token_stream.hpp"

namespace tarv_parser::parser::general::identifiers {

using lexer::tokens::Token;

// TARV_RULE takes a rule's address for its registration before it defines the function, so the
// declaration must be visible first. The exact type matters too: an alt looks up gates only for
// alternatives of type Result<Piece>(*)(TokenStream&), or a node over one. With another signature
// a rule is no longer counted or refused there.
Result<Piece> identifier_parser(TokenStream& s);
Result<Piece> c_identifier_parser(TokenStream& s);
Result<Piece> system_tf_identifier_parser(TokenStream& s);

// One-name rules: identifier_parser wrapped in the production's node kind.
#define TARV_ONE_NAME_RULES(X)                                                                 \
  X(block_identifier, BlockIdentifier) X(bin_identifier, BinIdentifier)                        \
  X(cell_identifier, CellIdentifier) X(class_identifier, ClassIdentifier)                      \
  X(clocking_identifier, ClockingIdentifier) X(config_identifier, ConfigIdentifier)            \
  X(const_identifier, ConstIdentifier) X(covergroup_identifier, CovergroupIdentifier)          \
  X(cover_point_identifier, CoverPointIdentifier) X(cross_identifier, CrossIdentifier)         \
  X(enum_identifier, EnumIdentifier) X(formal_port_identifier, FormalPortIdentifier)           \
  X(function_identifier, FunctionIdentifier)                                                   \
  X(generate_block_identifier, GenerateBlockIdentifier) X(genvar_identifier, GenvarIdentifier) \
  X(index_variable_identifier, IndexVariableIdentifier)                                        \
  X(interface_identifier, InterfaceIdentifier)                                                 \
  X(interface_port_identifier, InterfacePortIdentifier)                                        \
  X(inout_port_identifier, InoutPortIdentifier) X(input_port_identifier, InputPortIdentifier)  \
  X(instance_identifier, InstanceIdentifier) X(library_identifier, LibraryIdentifier)          \
  X(member_identifier, MemberIdentifier) X(method_identifier, MethodIdentifier)                \
  X(modport_identifier, ModportIdentifier) X(module_identifier, ModuleIdentifier)              \
  X(net_identifier, NetIdentifier) X(nettype_identifier, NettypeIdentifier)                    \
  X(output_port_identifier, OutputPortIdentifier) X(package_identifier, PackageIdentifier)     \
  X(parameter_identifier, ParameterIdentifier) X(port_identifier, PortIdentifier)              \
  X(specparam_identifier, SpecparamIdentifier) X(task_identifier, TaskIdentifier)              \
  X(tf_identifier, TfIdentifier) X(type_identifier, TypeIdentifier)                            \
  X(udp_identifier, UdpIdentifier) X(variable_identifier, VariableIdentifier)                  \
  X(checker_identifier, CheckerIdentifier) X(constraint_identifier, ConstraintIdentifier)      \
  X(program_identifier, ProgramIdentifier) X(property_identifier, PropertyIdentifier)          \
  X(rs_production_identifier, RsProductionIdentifier)                                          \
  X(sequence_identifier, SequenceIdentifier) X(signal_identifier, SignalIdentifier)            \
  X(terminal_identifier, TerminalIdentifier) X(topmodule_identifier, TopmoduleIdentifier)

// The kind argument is dropped here, as a declaration needs only the name: X(bin_identifier,
// BinIdentifier) becomes Result<Piece> bin_identifier_parser(TokenStream& s). The added suffix is
// the one TARV_RULE pastes on, so list entries are written without it.
#define TARV_DECLARE_ONE_NAME(rule, kind) Result<Piece> rule##_parser(TokenStream& s);
// No semicolon follows, since each expansion ends with its own.
TARV_ONE_NAME_RULES(TARV_DECLARE_ONE_NAME)
#undef TARV_DECLARE_ONE_NAME

Result<Piece> class_variable_identifier_parser(TokenStream& s);
// Neither this rule nor class_variable_identifier is in the list above, so an expansion of that
// list does not cover them.
Result<Piece> dynamic_array_variable_identifier_parser(TokenStream& s);

// Scoped identifiers.
Result<Piece> package_scope_parser(TokenStream& s);
Result<Piece> package_or_class_scope_parser(TokenStream& s);
// A caller with another way to go on takes a checkpoint first and rewinds after a Backtrack, as
// opt does: a seq that fails at a later part does not give back the tokens its earlier parts took.
Result<Piece> class_scope_parser(TokenStream& s);
// Order matters where an alt offers both a scoped and a plain name, because the first success ends
// it. On `p::x`, identifier_parser placed first would take `p` and leave `::x` to the parts that
// follow.
Result<Piece> ps_identifier_parser(TokenStream& s);
Result<Piece> ps_class_identifier_parser(TokenStream& s);
Result<Piece> ps_covergroup_identifier_parser(TokenStream& s);
Result<Piece> ps_checker_identifier_parser(TokenStream& s);
Result<Piece> ps_type_identifier_parser(TokenStream& s);
Result<Piece> ps_parameter_identifier_parser(TokenStream& s);

// Hierarchical identifiers.
Result<Piece> hierarchical_identifier_parser(TokenStream& s);
// Gates see only the kind of the next token, never its text or what the name was declared as. They
// cannot separate two rules that both start with a simple identifier, so their order in an alt
// decides.
Result<Piece> hierarchical_block_identifier_parser(TokenStream& s);
Result<Piece> hierarchical_event_identifier_parser(TokenStream& s);
Result<Piece> hierarchical_task_identifier_parser(TokenStream& s);
Result<Piece> hierarchical_tf_identifier_parser(TokenStream& s);
Result<Piece> hierarchical_variable_identifier_parser(TokenStream& s);
Result<Piece> ps_or_hierarchical_tf_identifier_parser(TokenStream& s);
Result<Piece> ps_or_hierarchical_net_identifier_parser(TokenStream& s);
Result<Piece> ps_or_hierarchical_property_identifier_parser(TokenStream& s);
Result<Piece> ps_or_hierarchical_sequence_identifier_parser(TokenStream& s);
// The first-set analysis finds a rule by its function address. One without a registration counts
// as able to start anywhere and be empty, which also makes a many() over it count as starting with
// anything.
Result<Piece> ps_or_hierarchical_array_identifier_parser(TokenStream& s);

// `t` then a name wrapped in `kind`, or nothing (rewound, noted): the pair's piece.
Result<Piece> optional_token_identifier(TokenStream& s, TokenKind t, NodeKind kind);

}  // namespace tarv_parser::parser::general::identifiers
