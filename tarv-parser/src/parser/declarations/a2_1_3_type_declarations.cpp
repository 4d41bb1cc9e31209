// Type declarations (A.2.1.3): data declarations with their lifetime,
// package imports and exports, genvar, net, type and nettype declarations,
// and the forward type keywords.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::declarations::declaration_types::type_declarations {

TARV_RULE(lifetime, keywords(LifetimeVariant{}, K::Static, K::Automatic))

// --- data declarations

namespace {

constexpr auto kVariableForm =
    node(DataDeclarationVariant::Variable, opt(K::Const), opt(K::Var), opt(lifetime_parser),
         data_type_or_implicit_parser_data_declaration, list_of_variable_decl_assignments_parser, K::SColon);

// Without `var` an implicit type is refused (below), so a name first names a
// type: the fast pass refuses at once where what follows the name could
// neither carry on a type (`#`, `::`, `[`) nor name a variable, as statements
// such as `a <= b;` try a declaration first.
bool may_start_with_named_type(const TokenStream& s) {
  if (s.remaining() < 2) return true;
  const auto tokens = s.tokens();
  const TokenKind first = tokens[s.position()].kind;
  if (first != K::SimpleIdentifier && first != K::EscapedIdentifier) return true;
  switch (tokens[s.position() + 1].kind) {
    case K::SimpleIdentifier:
    case K::EscapedIdentifier:
    case K::Pound:
    case K::ColonColon:
    case K::Bracket: return true;
    default: return false;
  }
}

// [const] [var] [lifetime] data_type_or_implicit list ;, refused as a whole
// when the type is implicit and `var` is absent: `x = 1;` is an assignment,
// not a declaration of x.
Result<Piece> variable_data_declaration(TokenStream& s) {
  if (!may_start_with_named_type(s) && s.may_prune()) return backtrack_here(s);
  const Checkpoint start = s.checkpoint();
  TARV_TRY(decl, kVariableForm(s));
  std::uint32_t at = start.position;
  if (s.tokens()[at].kind == K::Const) ++at;
  const bool has_var = s.tokens()[at].kind == K::Var;
  bool implicit = false;
  for (NodeId child : s.tree().children_of(s.pending().back())) {
    const auto& rec = s.tree().rec(child);
    if (rec.kind == NodeKind::DataTypeOrImplicit)
      implicit = rec.variant == static_cast<std::uint16_t>(DataTypeOrImplicitVariant::ImplicitDataType);
  }
  if (!implicit || has_var) return decl;
  s.rewind(start);
  return backtrack_here(s);
}

}  // namespace

// Refused at once by the fast pass where no named type can start.
TARV_FIRST_TAKES(variable_data_declaration, true, kVariableForm, kVariableForm)

TARV_RULE(data_declaration,
  alt(starts_like(kVariableForm, variable_data_declaration),
      node(DataDeclarationVariant::TypeDeclaration, type_declaration_parser),
      node(DataDeclarationVariant::PackageImportDeclaration, package_import_declaration_parser),
      node(DataDeclarationVariant::NettypeDeclaration, nettype_declaration_parser)))

// --- package imports and exports

TARV_RULE(package_import_item,
  alt(node(PackageImportItemVariant::Identifier, package_identifier_parser, K::ColonColon, identifier_parser),
      node(PackageImportItemVariant::Star, package_identifier_parser, K::ColonColon, K::Star)))

TARV_RULE(package_import_declaration,
          node(NodeKind::PackageImportDeclaration, K::Import, sep_list(package_import_item_parser, K::Comma), K::SColon))

// The item form goes first although it is the second variant.
TARV_RULE(package_export_declaration,
  alt(node(PackageExportDeclarationVariant::PackageImportItem, K::Export,
           sep_list(package_import_item_parser, K::Comma), K::SColon),
      node(PackageExportDeclarationVariant::AllPackages, K::Export, K::Star, K::ColonColon, K::Star, K::SColon)))

// --- genvar

// The identifier list has no rule of its own: it is built here.
TARV_RULE(genvar_declaration,
  node(NodeKind::GenvarDeclaration, K::Genvar,
       node(NodeKind::ListOfGenvarIdentifiers, sep_list(genvar_identifier_parser, K::Comma)), K::SColon))

// --- net declarations

TARV_RULE(drive_or_charge_strength,
  alt(node(DriveOrChargeStrengthVariant::DriveStrength, drive_strength_parser),
      node(DriveOrChargeStrengthVariant::ChargeStrength, charge_strength_parser)))

TARV_RULE(vectored_or_scalared, keywords(VectoredOrScalaredVariant{}, K::Vectored, K::Scalared))

// The nettype form takes any name: nothing knows here what a name was
// declared as, so `T x;` is a net declaration wherever this rule is tried
// first.
TARV_RULE(net_declaration,
  alt(node(NetDeclarationVariant::NetType, net_type_parser, opt(drive_or_charge_strength_parser),
           opt(vectored_or_scalared_parser), data_type_or_implicit_parser_net_declaration, opt(delay3_parser),
           list_of_net_decl_assignments_parser, K::SColon),
      node(NetDeclarationVariant::NettypeIdentifier, nettype_identifier_parser, opt(delay_control_parser),
           list_of_net_decl_assignments_parser, K::SColon),
      node(NetDeclarationVariant::Interconnect, K::Interconnect, implicit_data_type_parser,
           opt(K::Pound, delay_value_parser), net_identifier_parser, many(unpacked_dimension_parser),
           opt(K::Comma, net_identifier_parser, many(unpacked_dimension_parser)), K::SColon)))

// --- type declarations

TARV_RULE(forward_type, alt(node(ForwardTypeVariant::Enum, K::Enum),
                            node(ForwardTypeVariant::Struct, K::Struct),
                            node(ForwardTypeVariant::Union, K::Union),
                            node(ForwardTypeVariant::Class, K::Class),
                            node(ForwardTypeVariant::InterfaceClass, K::Interface, K::Class)))

TARV_RULE(type_declaration,
  alt(node(TypeDeclarationVariant::DataType, K::Typedef, data_type_or_incomplete_class_scoped_type_parser,
           type_identifier_parser, many(variable_dimension_parser), K::SColon),
      node(TypeDeclarationVariant::InterfacePort, K::Typedef, interface_port_identifier_parser,
           constant_bit_select_parser, K::Period, type_identifier_parser, type_identifier_parser, K::SColon),
      node(TypeDeclarationVariant::Forward, K::Typedef, opt(forward_type_parser), type_identifier_parser, K::SColon)))

// The first form reads an existing nettype's name as a data type, so the
// second form only adds its expectations to a merged error.
TARV_RULE(nettype_declaration,
  alt(node(NettypeDeclarationVariant::DataType, K::Nettype, data_type_parser, nettype_identifier_parser,
           opt(K::With, opt(package_or_class_scope_parser), tf_identifier_parser), K::SColon),
      node(NettypeDeclarationVariant::NettypeIdentifier, K::Nettype, opt(package_or_class_scope_parser),
           nettype_identifier_parser, nettype_identifier_parser, K::SColon)))

}  // namespace tarv_parser::parser::declarations::declaration_types::type_declarations
