// Let declarations (A.2.12): the declaration with its formal ports, and the
// let expression that uses one, with positional or named arguments.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::declarations::let_declarations {

namespace {
// `,` `.` name `(` [argument] `)`: one further named argument.
constexpr auto kNamedArguments =
    many(K::Comma, K::Period, identifier_parser, K::Paren, opt(let_actual_arg_parser), K::EParen);
}  // namespace

// Nothing commits the declaration once `let` has matched: every later failure
// is a Backtrack the caller may try past.
TARV_RULE(let_declaration, node(NodeKind::LetDeclaration, K::Let, let_identifier_parser,
                                opt(K::Paren, opt(let_port_list_parser), K::EParen), K::Eq, expression_parser,
                                K::SColon))

TARV_RULE(let_identifier, node(NodeKind::LetIdentifier, identifier_parser))

TARV_RULE(let_port_list, node(NodeKind::LetPortList, sep_list(let_port_item_parser, K::Comma)))

TARV_RULE(let_port_item, node(NodeKind::LetPortItem, attribute_instance_vec_parser, let_formal_type_parser,
                              formal_port_identifier_parser, many(variable_dimension_parser),
                              opt(K::Eq, expression_parser)))

// The data type or implicit type is taken only when the formal's name follows
// it, so `untyped`, which is neither, is reached after both have failed.
TARV_RULE(let_formal_type,
          alt(node(LetFormalTypeVariant::DataTypeOrImplicit, data_type_or_implicit_parser_let_formal_type),
              node(LetFormalTypeVariant::Untyped, K::Untyped)))

TARV_RULE(let_expression, node(NodeKind::LetExpression, opt(package_scope_parser), let_identifier_parser,
                               opt(K::Paren, opt(let_list_of_arguments_parser), K::EParen)))

// The positional form never backtracks (every part of it is optional), so
// after a `(` the list is always there, empty when no argument matches.
TARV_RULE(let_list_of_arguments,
          alt(node(LetListOfArgumentsVariant::Named, let_list_of_identifier_arguments_parser),
              node(LetListOfArgumentsVariant::Ordered, let_list_of_partial_identifier_arguments_parser)))

// Each positional argument after a `,` is optional, so that repetition takes
// every `,`, also one that starts a named argument: a list mixing the two
// forms does not parse.
TARV_RULE(let_list_of_partial_identifier_arguments,
          node(NodeKind::LetListOfPartialIdentifierArguments, opt(let_actual_arg_parser),
               many(K::Comma, opt(let_actual_arg_parser)), kNamedArguments))

TARV_RULE(let_list_of_identifier_arguments,
          node(NodeKind::LetListOfIdentifierArguments, K::Period, identifier_parser, K::Paren,
               opt(let_actual_arg_parser), K::EParen, kNamedArguments))

TARV_RULE(let_actual_arg, node(NodeKind::LetActualArg, expression_parser))

}  // namespace tarv_parser::parser::declarations::let_declarations
