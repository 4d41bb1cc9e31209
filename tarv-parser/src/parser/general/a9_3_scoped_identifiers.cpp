// Scoped identifiers (A.9.3): package scopes and the names they qualify. Every
// choice is ordered and never retried with another reading.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::general::identifiers {

// Every name tries the package scope first: the fast pass looks for the `::`.
TARV_RULE(package_scope, alt(node(PackageScopeVariant::PackageIdentifier, fast_needs_ahead(K::ColonColon),
                                  package_identifier_parser, K::ColonColon),
                             node(PackageScopeVariant::DollarUnit, K::DollarUnit, K::ColonColon)))

TARV_RULE(package_or_class_scope, alt(node(PackageOrClassScopeVariant::ClassScope, class_scope_parser),
                                      node(PackageOrClassScopeVariant::PackageScope, package_scope_parser)))

TARV_RULE(ps_identifier, node(NodeKind::PsIdentifier, opt(package_scope_parser), identifier_parser))
TARV_RULE(ps_class_identifier, node(NodeKind::PsClassIdentifier, opt(package_scope_parser), class_identifier_parser))
TARV_RULE(ps_covergroup_identifier,
          node(NodeKind::PsCovergroupIdentifier, opt(package_scope_parser), covergroup_identifier_parser))
TARV_RULE(ps_checker_identifier, node(NodeKind::PsCheckerIdentifier, opt(package_scope_parser), checker_identifier_parser))

TARV_RULE(ps_type_identifier, node(NodeKind::PsTypeIdentifier, opt(ps_type_identifier_scope_parser), type_identifier_parser))
TARV_RULE(ps_type_identifier_scope,
          alt(node(PsTypeIdentifierScopeVariant::Local, K::Local, K::ColonColon),
              node(PsTypeIdentifierScopeVariant::PackageScope, package_scope_parser),
              node(PsTypeIdentifierScopeVariant::ClassScope, class_scope_parser)))

// The generate-block form's steps: generate_block_identifier [ `[` constant_expression `]` ] `.`,
// each kept only when a parameter name follows its `.`.
TARV_RULE(ps_parameter_identifier,
          alt(node(PsParameterIdentifierVariant::Scoped, opt(package_or_class_scope_parser), parameter_identifier_parser),
              node(PsParameterIdentifierVariant::Generate,
                   many(generate_block_identifier_parser, opt_bracketed(constant_expression_parser), K::Period,
                        look(parameter_identifier_parser)),
                   parameter_identifier_parser)))

}  // namespace tarv_parser::parser::general::identifiers
