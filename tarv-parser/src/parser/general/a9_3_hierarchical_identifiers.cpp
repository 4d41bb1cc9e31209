// Hierarchical identifiers (A.9.3): dotted names with constant bit selects,
// their one-name wrappers, and the choices between a scoped and a
// hierarchical name.
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::general::identifiers {

namespace {

// [scope] name | hierarchical name: the scoped form only when a scope was
// read (its absence noted), and no second attempt without it.
template <class V, class Scope, class Name, class Hierarchical>
constexpr auto scoped_or_hierarchical(V scoped, V hierarchical, Scope scope, Name name, Hierarchical hierarchical_name) {
  // The result is a rule body built from the four parsers, which the lambda captures by value
  // because the parameters are gone once this function returns. The choice is made in ordinary
  // code inside the lambda, so the rules it may start with and the rules it runs are spelled out
  // beside it as grammar expressions. A change to the calls in the body has to be carried into
  // both of them, or the first sets computed for the rule no longer match what it parses.
  return starts_like(alt(seq(scope, name), hierarchical_name), [=](TokenStream& s) -> Result<Piece> {
    // The scope has to be tried before the hierarchical name. On `p::f` the hierarchical name
    // would accept `p` alone, since no `.` follows it, and leave `::f` unread. A scope that is not
    // there is no failure: `read` is then empty and control goes on below.
    TARV_TRY(read, combinators::opt_note(s, lift(scope)));
    // The node grows from the scope piece already read, so the scope is not parsed twice: `p::f`
    // gives the scoped variant with the parts `p::` and `f`. This result is final. When no name
    // follows the scope, the failure goes to the caller and the hierarchical form is not tried.
    if (read) return extend(s, scoped, *read, name);
    // Reached only without a scope, so a plain `f` becomes the hierarchical variant with no dotted
    // steps, just as `a.b.f` becomes one with two. Code that reads the tree finds the scoped
    // variant only where a scope was written.
    return node(hierarchical, hierarchical_name)(s);
  }, seq(scope, name, hierarchical_name));
}

}  // namespace

// Names nest only through constant expressions in their selects. Each step
// (identifier constant_bit_select `.`) counts only when a name follows its
// `.`: the selects of the last name are left to the caller.
TARV_RULE(hierarchical_identifier,
          node(NodeKind::HierarchicalIdentifier, opt(K::DollarRoot, K::Period),
               many(fast_needs_ahead(K::Period), identifier_parser, constant_bit_select_parser, K::Period,
                    look(identifier_parser)),
               identifier_parser))

TARV_RULE(hierarchical_array_identifier, node(NodeKind::HierarchicalArrayIdentifier, hierarchical_identifier_parser))
TARV_RULE(hierarchical_block_identifier, node(NodeKind::HierarchicalBlockIdentifier, hierarchical_identifier_parser))
TARV_RULE(hierarchical_event_identifier, node(NodeKind::HierarchicalEventIdentifier, hierarchical_identifier_parser))
TARV_RULE(hierarchical_net_identifier, node(NodeKind::HierarchicalNetIdentifier, hierarchical_identifier_parser))
TARV_RULE(hierarchical_parameter_identifier,
          node(NodeKind::HierarchicalParameterIdentifier, hierarchical_identifier_parser))
TARV_RULE(hierarchical_property_identifier,
          node(NodeKind::HierarchicalPropertyIdentifier, hierarchical_identifier_parser))
TARV_RULE(hierarchical_sequence_identifier,
          node(NodeKind::HierarchicalSequenceIdentifier, hierarchical_identifier_parser))
TARV_RULE(hierarchical_task_identifier, node(NodeKind::HierarchicalTaskIdentifier, hierarchical_identifier_parser))
TARV_RULE(hierarchical_tf_identifier, node(NodeKind::HierarchicalTfIdentifier, hierarchical_identifier_parser))
TARV_RULE(hierarchical_variable_identifier,
          node(NodeKind::HierarchicalVariableIdentifier, hierarchical_identifier_parser))

TARV_RULE(ps_or_hierarchical_tf_identifier,
          scoped_or_hierarchical(PsOrHierarchicalTfIdentifierVariant::TfIdentifier,
                                 PsOrHierarchicalTfIdentifierVariant::HierarchicalTfIdentifier,
                                 implicit_class_handle_or_class_scope_or_package_scope_parser, tf_identifier_parser, hierarchical_tf_identifier_parser))
TARV_RULE(ps_or_hierarchical_net_identifier,
          scoped_or_hierarchical(PsOrHierarchicalNetIdentifierVariant::NetIdentifier,
                                 PsOrHierarchicalNetIdentifierVariant::HierarchicalNetIdentifier,
                                 package_scope_parser, net_identifier_parser, hierarchical_net_identifier_parser))
TARV_RULE(ps_or_hierarchical_property_identifier,
          scoped_or_hierarchical(PsOrHierarchicalPropertyIdentifierVariant::PropertyIdentifier,
                                 PsOrHierarchicalPropertyIdentifierVariant::HierarchicalPropertyIdentifier,
                                 package_scope_parser, property_identifier_parser,
                                 hierarchical_property_identifier_parser))
TARV_RULE(ps_or_hierarchical_sequence_identifier,
          scoped_or_hierarchical(PsOrHierarchicalSequenceIdentifierVariant::SequenceIdentifier,
                                 PsOrHierarchicalSequenceIdentifierVariant::HierarchicalSequenceIdentifier,
                                 package_scope_parser, sequence_identifier_parser,
                                 hierarchical_sequence_identifier_parser))

TARV_RULE(ps_or_hierarchical_array_identifier,
          node(NodeKind::PsOrHierarchicalArrayIdentifier,
               opt(implicit_class_handle_or_class_scope_or_package_scope_parser), hierarchical_array_identifier_parser))

}  // namespace tarv_parser::parser::general::identifiers
