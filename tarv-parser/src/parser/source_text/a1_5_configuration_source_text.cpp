// Configurations (A.1.5): the config declaration, its design statement and the
// rule statements with their clauses. Names are read as written; nothing is
// resolved against libraries or the design.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::source_text::configuration_source_text {

namespace {

using RV = ConfigRuleStatementVariant;
using UV = UseClauseVariant;

bool is_identifier(const ParserToken& t) {
  return t.kind == K::SimpleIdentifier || t.kind == K::EscapedIdentifier;
}

// `use c.W(8)`: a name, `.`, a name and `(` are a cell and a named parameter
// assignment, not a library prefix and a cell.
bool bare_cell_before_assignment(const TokenStream& s) {
  if (s.remaining() < 4) return false;
  const auto t = s.tokens().subspan(s.position(), 4);
  return is_identifier(t[0]) && t[1].kind == K::Period && is_identifier(t[2]) && t[3].kind == K::Paren;
}

constexpr auto prefixed_cell = flat(optional_library_prefix_parser, cell_identifier_parser);

Result<Piece> use_clause_cell(TokenStream& s) {
  if (bare_cell_before_assignment(s)) return cell_identifier_parser(s);
  return prefixed_cell(s);
}

constexpr auto use_keyword = lift(K::Use);
constexpr auto use_cell = opt(use_clause_cell);
constexpr auto use_assignments = opt(sep_list(named_parameter_assignment_parser, K::Comma));
constexpr auto config_tail = opt(K::Colon, K::Config);

// inst_clause | cell_clause, then liblist_clause | use_clause, then `;`: the
// pair of clauses picks the variant. The clauses open with distinct keywords,
// so the token each began at tells which one matched.
Result<Piece> instance_or_cell_statement(TokenStream& s) {
  const std::uint32_t first_at = s.position();
  TARV_TRY(first, combinators::alt(s, inst_clause_parser, cell_clause_parser));
  const bool cell = s.tokens()[first_at].kind == K::Cell;
  const std::uint32_t second_at = s.position();
  TARV_TRY(second, combinators::alt(s, liblist_clause_parser, use_clause_parser));
  const bool use = s.tokens()[second_at].kind == K::Use;
  TARV_TRY(semi, utils::token(s, K::SColon));
  const auto variant = static_cast<RV>(static_cast<int>(RV::InstLiblist) + (cell ? 2 : 0) + (use ? 1 : 0));
  return build(s, variant, first, second, Piece(semi));
}

}  // namespace

// --- declaration

// The end label takes any name, and a `:` without one is left in the input.
TARV_RULE(config_declaration,
          node(NodeKind::ConfigDeclaration, K::Config, config_identifier_parser, K::SColon,
               many(local_parameter_declaration_parser, K::SColon), design_statement_parser,
               many(config_rule_statement_parser), K::Endconfig, end_label(config_identifier_parser)))

// A bare name fails as a prefix (no `.` after it) and is read again as the cell.
TARV_RULE(design_statement,
          node(NodeKind::DesignStatement, K::Design, many(optional_library_prefix_parser, cell_identifier_parser),
               K::SColon))

TARV_RULE(optional_library_prefix, opt(library_identifier_parser, K::Period))

// --- rule statements

TARV_RULE(config_rule_statement,
          alt(node(RV::DefaultLiblist, default_clause_parser, liblist_clause_parser, K::SColon),
              instance_or_cell_statement))

TARV_RULE(default_clause, node(NodeKind::DefaultClause, K::Default))

TARV_RULE(inst_clause, node(NodeKind::InstClause, K::Instance, inst_name_parser))

TARV_RULE(inst_name,
          node(NodeKind::InstName, topmodule_identifier_parser, many(K::Period, instance_identifier_parser)))

// A prefix read with no cell name after its `.` fails the clause: the library
// name is not taken back as the cell.
TARV_RULE(cell_clause, node(NodeKind::CellClause, K::Cell, optional_library_prefix_parser, cell_identifier_parser))

TARV_RULE(liblist_clause, node(NodeKind::LiblistClause, K::Liblist, many(library_identifier_parser)))

// `use` [cell] [assignments] [`:` `config`], read in one pass; the parts
// present pick the form, and a clause with neither a cell nor an assignment is
// no use clause (refused at `use`, with no expectation of its own: the parts
// tried after it have noted theirs).
TARV_RULE(use_clause, [](TokenStream& s) -> Result<Piece> {
  const Checkpoint start = s.checkpoint();
  TARV_TRY(use, use_keyword(s));
  TARV_TRY(cell, use_cell(s));
  TARV_TRY(assignments, use_assignments(s));
  TARV_TRY(tail, config_tail(s));
  const bool has_cell = cell.nodes > 0;
  const bool has_assignments = assignments.nodes > 0;
  if (!has_cell && !has_assignments) {
    s.rewind(start);
    return backtrack_here(s);
  }
  const UV variant = !has_assignments ? UV::Cell : !has_cell ? UV::Parameter : UV::CellParameter;
  return build(s, variant, use, cell, assignments, tail);
})

}  // namespace tarv_parser::parser::source_text::configuration_source_text
