// Interface declarations (A.2.9): modports. The nested comma lists of an
// item separate with no look-ahead of their own: a list gives a comma back
// when no whole element of its own kind follows it, and the enclosing list
// takes it.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::declarations::interface_declarations {

using MPD = ModportPortsDeclarationVariant;

// What the three-way choice of a ports declaration read.
enum class ModportsPortsDeclarationBody : std::uint8_t { Simple, Tf, Clocking };

namespace {

using B = ModportsPortsDeclarationBody;

// Runs `p` and, on success, records which body was read.
template <class P>
auto body(B which, B& out, P p) {
  return [which, &out, p](TokenStream& s) -> Result<Piece> {
    TARV_TRY(r, p(s));
    out = which;
    return r;
  };
}

}  // namespace

// The attribute instances are read once, ahead of the three-way choice, and
// stored with whichever declaration follows.
Result<Piece> modport_ports_declaration_parser(TokenStream& s) {
  grammar::detail::guard_stack(s, NodeKind::ModportPortsDeclaration);
  static constexpr auto attributes = many(attribute_instance_parser);
  TARV_TRY(attrs, attributes(s));
  B which = B::Simple;
  TARV_TRY(decl, alt(body(B::Simple, which, modport_simple_ports_declaration_parser),
                     body(B::Tf, which, modport_tf_ports_declaration_parser),
                     body(B::Clocking, which, modport_clocking_declaration_parser))(s));
  switch (which) {
    case B::Simple: return build(s, MPD::ModportSimplePortsDeclaration, attrs, decl);
    case B::Tf: return build(s, MPD::ModportTfPortsDeclaration, attrs, decl);
    case B::Clocking: break;
  }
  return build(s, MPD::ModportClockingDeclaration, attrs, decl);
}

TARV_RULE(modport_declaration,
          node(NodeKind::ModportDeclaration, K::Modport, sep_list(modport_item_parser, K::Comma), K::SColon))

TARV_RULE(modport_item,
          node(NodeKind::ModportItem, modport_identifier_parser, K::Paren,
               sep_list(modport_ports_declaration_parser, K::Comma), K::EParen))

TARV_RULE(modport_clocking_declaration,
          node(NodeKind::ModportClockingDeclaration, K::Clocking, clocking_identifier_parser))

TARV_RULE(modport_simple_ports_declaration,
          node(NodeKind::ModportSimplePortsDeclaration, port_direction_parser,
               sep_list(modport_simple_port_parser, K::Comma)))

TARV_RULE(modport_simple_port,
          alt(node(ModportSimplePortVariant::PortIdentifier, port_identifier_parser),
              node(ModportSimplePortVariant::Named, K::Period, port_identifier_parser, K::Paren,
                   opt(expression_parser), K::EParen)))

TARV_RULE(modport_tf_ports_declaration,
          node(NodeKind::ModportTfPortsDeclaration, import_export_parser,
               sep_list(modport_tf_port_parser, K::Comma)))

TARV_RULE(modport_tf_port,
          alt(node(ModportTfPortVariant::MethodPrototype, method_prototype_parser),
              node(ModportTfPortVariant::TfIdentifier, tf_identifier_parser)))

TARV_RULE(import_export, keywords(ImportExportVariant{}, K::Import, K::Export))

}  // namespace tarv_parser::parser::declarations::interface_declarations
