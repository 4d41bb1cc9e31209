// Module path declarations: simple, edge-sensitive and state-dependent paths,
// and the edge keyword, which event expressions and clocking skews use as well.
//
// Nothing here is memoised: a path re-parses its description once per
// alternative that reaches it, a bounded number of times per path; the
// expressions inside (conditions, data sources, delay values) are memoised by
// the expression rules themselves.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::specify_section::specify_path_declarations {

namespace {

constexpr auto kPolarity = opt(polarity_operator_parser);

// `(` [edge] input [polarity] arrow `(` output [polarity] `:` data `)` `)`, then
// the same without the data source; the output never starts with `(`, so the
// plain form is tried second.
template <class V, class In, class Out>
constexpr auto edge_sensitive_description(V, In input, TokenKind arrow, Out output) {
  return alt(node(V::DataSource, K::Paren, opt(edge_identifier_parser), input, kPolarity, arrow, K::Paren, output,
                  kPolarity, K::Colon, data_source_expression_parser, K::EParen, K::EParen),
             node(V::Plain, K::Paren, opt(edge_identifier_parser), input, kPolarity, arrow, output, K::EParen));
}

// description `=` delay, for the parallel description, then the full one.
template <class V, class Parallel, class Full>
constexpr auto path_with_delay(V, Parallel parallel, Full full) {
  return alt(node(V::Parallel, parallel, K::Eq, path_delay_value_parser),
             node(V::Full, full, K::Eq, path_delay_value_parser));
}

}  // namespace

// A path with neither edge nor data source is taken by the simple form first,
// although the edge-sensitive form accepts it too.
TARV_RULE(path_declaration,
          alt(node(PathDeclarationVariant::SimplePathDeclaration, simple_path_declaration_parser, K::SColon),
              node(PathDeclarationVariant::EdgeSensitivePathDeclaration, edge_sensitive_path_declaration_parser,
                   K::SColon),
              node(PathDeclarationVariant::StateDependentPathDeclaration, state_dependent_path_declaration_parser,
                   K::SColon)))

TARV_RULE(simple_path_declaration,
          path_with_delay(SimplePathDeclarationVariant{}, parallel_path_description_parser,
                          full_path_description_parser))

TARV_RULE(parallel_path_description,
          node(NodeKind::ParallelPathDescription, K::Paren, specify_input_terminal_descriptor_parser, kPolarity,
               K::EqGt, specify_output_terminal_descriptor_parser, K::EParen))
TARV_RULE(full_path_description, node(NodeKind::FullPathDescription, K::Paren, list_of_path_inputs_parser, kPolarity,
                                      K::StarGt, list_of_path_outputs_parser, K::EParen))

TARV_RULE(polarity_operator, keywords(PolarityOperatorVariant{}, K::Plus, K::Minus))

TARV_RULE(edge_sensitive_path_declaration,
          path_with_delay(EdgeSensitivePathDeclarationVariant{}, parallel_edge_sensitive_path_description_parser,
                          full_edge_sensitive_path_description_parser))

TARV_RULE(parallel_edge_sensitive_path_description,
          edge_sensitive_description(ParallelEdgeSensitivePathDescriptionVariant{},
                                     specify_input_terminal_descriptor_parser, K::EqGt,
                                     specify_output_terminal_descriptor_parser))
TARV_RULE(full_edge_sensitive_path_description,
          edge_sensitive_description(FullEdgeSensitivePathDescriptionVariant{}, list_of_path_inputs_parser, K::StarGt,
                                     list_of_path_outputs_parser))

TARV_RULE(data_source_expression, node(NodeKind::DataSourceExpression, expression_parser))

// After a condition the simple path is tried first, so the edge-sensitive
// form re-parses `if (...)`; `ifnone` takes a simple path only.
TARV_RULE(state_dependent_path_declaration,
          alt(node(StateDependentPathDeclarationVariant::IfSimple, K::If, K::Paren, module_path_expression_parser,
                   K::EParen, simple_path_declaration_parser),
              node(StateDependentPathDeclarationVariant::IfEdgeSensitive, K::If, K::Paren,
                   module_path_expression_parser, K::EParen, edge_sensitive_path_declaration_parser),
              node(StateDependentPathDeclarationVariant::IfnoneSimple, K::Ifnone, simple_path_declaration_parser)))

TARV_RULE(edge_identifier, keywords(EdgeIdentifierVariant{}, K::Posedge, K::Negedge, K::Edge))

}  // namespace tarv_parser::parser::specify_section::specify_path_declarations
