// Task declarations (A.2.7): task bodies and prototypes, the ports and item
// declarations that functions share with them, the override specifiers of
// methods, and the interface or class prefix before a subroutine's name.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::declarations::task_declarations {

using DTI = DataTypeOrImplicitVariant;

namespace {

// name {variable_dimension} [= expression]: one optional unit, absent when no
// port name starts it.
constexpr auto tf_port_name_part =
    opt(port_identifier_parser, many(variable_dimension_parser), opt(K::Eq, expression_parser));

// What must follow the type of a port item: the rest of the item, then `,`
// or `)`. Only whether it parses counts.
constexpr auto tf_port_item_rest = look(seq(tf_port_name_part, alt(K::Comma, K::EParen)));

// An end label is any name; it is not compared with the declared one.
constexpr auto task_end_label = end_label(task_identifier_parser);

// `static` or `automatic` after the specifiers.
constexpr auto optional_lifetime = opt(lifetime_parser);

}  // namespace

// --- ports

TARV_RULE(tf_port_list, node(NodeKind::TfPortList, sep_list(tf_port_item_parser, K::Comma)))

// Every part may be empty: an item of no tokens at all stands before `,` or `)`.
TARV_RULE(tf_port_item,
          node(NodeKind::TfPortItem, many(attribute_instance_parser), opt(tf_port_direction_parser), opt(K::Var),
               data_type_or_implicit_parser_tf_port_item, tf_port_name_part))

// A lone name before `,` or `)` is a type; a name before `=` is the port.
TARV_RULE_FN(data_type_or_implicit_parser_tf_port_item,
             alt(node(DTI::DataType, data_type_parser, tf_port_item_rest),
                 node(DTI::ImplicitDataType, implicit_data_type_parser, tf_port_item_rest)))

// `ref static` (without `const`) is the ref form; a bare `ref` stays a port
// direction.
TARV_RULE(tf_port_direction,
          alt(node(TfPortDirectionVariant::PortDirection, not_followed_by(seq(K::Ref, K::Static)),
                   port_direction_parser),
              node(TfPortDirectionVariant::Ref, opt(K::Const), K::Ref, opt(K::Static))))

// A type in a port declaration is recognised only when a port name follows.
TARV_RULE_FN(data_type_or_implicit_parser_tf_port_declaration,
             alt(node(DTI::DataType, data_type_parser, look(port_identifier_parser)),
                 node(DTI::ImplicitDataType, implicit_data_type_parser, look(port_identifier_parser))))

TARV_RULE(tf_port_declaration,
          node(NodeKind::TfPortDeclaration, many(attribute_instance_parser), tf_port_direction_parser, opt(K::Var),
               data_type_or_implicit_parser_tf_port_declaration, list_of_tf_variable_identifiers_parser,
               K::SColon))

TARV_RULE(tf_item_declaration,
          alt(node(TfItemDeclarationVariant::BlockItemDeclaration, block_item_declaration_parser),
              node(TfItemDeclarationVariant::TfPortDeclaration, tf_port_declaration_parser)))

// --- override specifiers

TARV_RULE(initial_or_extends_specifier,
          alt(node(InitialOrExtendsSpecifierVariant::Initial, K::Colon, K::Initial),
              node(InitialOrExtendsSpecifierVariant::Extends, K::Colon, K::Extends)))

TARV_RULE(final_specifier, node(NodeKind::FinalSpecifier, K::Colon, K::Final))

// Both parts optional, each noting its failure; a node only when at least one
// of them is written.
Result<Piece> dynamic_override_specifiers_parser(TokenStream& s) {
  static constexpr auto body = node(NodeKind::DynamicOverrideSpecifiers, opt(initial_or_extends_specifier_parser),
                                    opt(final_specifier_parser));
  const Checkpoint start = s.checkpoint();
  TARV_TRY(p, body(s));
  if (s.position() != start.position) return p;
  s.rewind(start);
  return backtrack_here(s);
}

// Where no specifier is written the caller holds no node at all; the parts'
// failures are noted already, and the empty failure adds nothing to them.
TARV_RULE_FN(opt_dynamic_override_specifiers_parser, opt(dynamic_override_specifiers_parser))

// --- subroutine name prefix

TARV_RULE(interface_identifier_or_class_scope,
          alt(node(InterfaceIdentifierOrClassScopeVariant::InterfaceIdentifier, interface_identifier_parser,
                   K::Period),
              node(InterfaceIdentifierOrClassScopeVariant::ClassScope, class_scope_parser)))

// --- tasks

TARV_RULE(task_declaration,
          node(NodeKind::TaskDeclaration, K::Task, opt_dynamic_override_specifiers_parser, optional_lifetime,
               task_body_declaration_parser))

// The non-ANSI form (`;` after the name) first; the ANSI form reads the
// header again from the same start.
TARV_RULE(task_body_declaration,
          alt(node(TaskBodyDeclarationVariant::NonAnsi, opt(interface_identifier_or_class_scope_parser),
                   task_identifier_parser, K::SColon, many(tf_item_declaration_parser),
                   many(statement_or_null_parser), K::Endtask, task_end_label),
              node(TaskBodyDeclarationVariant::Ansi, opt(interface_identifier_or_class_scope_parser),
                   task_identifier_parser, K::Paren, opt(tf_port_list_parser), K::EParen, K::SColon,
                   many(block_item_declaration_parser), many(statement_or_null_parser), K::Endtask,
                   task_end_label)))

TARV_RULE(task_prototype,
          node(NodeKind::TaskPrototype, K::Task, opt_dynamic_override_specifiers_parser, task_identifier_parser,
               opt(K::Paren, opt(tf_port_list_parser), K::EParen)))

}  // namespace tarv_parser::parser::declarations::task_declarations
