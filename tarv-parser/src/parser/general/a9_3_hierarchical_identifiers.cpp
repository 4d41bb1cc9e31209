// Hierarchical identifiers (A.9.3): dotted names with constant bit selects,
// their one-name wrappers, and the choices between a scoped and a
// hierarchical name.
#include "../expressions/rule_helpers.hpp"
#include "tarv_parser/parser/expressions/primaries.hpp"
#include "tarv_parser/parser/general/identifiers.hpp"
#include "tarv_parser/parser/pending_rules.hpp"

namespace tarv_parser::parser::general::identifiers {

using rule_helpers::tok;
using rule_helpers::wrap;
using K = TokenKind;

namespace {
// identifier constant_bit_select `.`, kept only when a name follows the `.`:
// the selects of the last name are left to the caller.
Result<Piece> hierarchy_step(TokenStream& s) {
  SpanAcc step(s);
  TARV_TRY(id, identifier_parser(s));
  step.add(id);
  TARV_TRY(sel, ::tarv_parser::parser::expressions::primaries::constant_bit_select_parser(s));
  step.add(sel);
  TARV_TRY(dot, tok(s, K::Period));
  step.add(dot);
  TARV_TRY(check, combinators::look_ahead(s, identifier_parser));
  (void)check;
  return step.piece();
}
}  // namespace

Result<Piece> hierarchical_identifier_parser(TokenStream& s) {
  // Names nest only through constant expressions in their selects.
  TARV_STACK_GUARD(s, "hierarchical identifier");
  NodeBuilder b(s);
  TARV_TRY(root, ::tarv_parser::parser::expressions::primaries::optional_token_pair(s, K::DollarRoot, K::Period));
  b.add(root);
  TARV_TRY(steps, combinators::repeat_pieces(s, hierarchy_step));
  b.add(steps);
  TARV_TRY(last, identifier_parser(s));
  b.add(last);
  return b.finish(NodeKind::HierarchicalIdentifier);
}

#define TARV_HIERARCHICAL_WRAPPER(rule, kind)      \
  Result<Piece> rule##_parser(TokenStream& s) {    \
    TARV_TRY(h, hierarchical_identifier_parser(s)); \
    return wrap(s, h, NodeKind::kind);              \
  }
TARV_HIERARCHICAL_WRAPPER(hierarchical_block_identifier, HierarchicalBlockIdentifier)
TARV_HIERARCHICAL_WRAPPER(hierarchical_event_identifier, HierarchicalEventIdentifier)
TARV_HIERARCHICAL_WRAPPER(hierarchical_task_identifier, HierarchicalTaskIdentifier)
TARV_HIERARCHICAL_WRAPPER(hierarchical_tf_identifier, HierarchicalTfIdentifier)
TARV_HIERARCHICAL_WRAPPER(hierarchical_variable_identifier, HierarchicalVariableIdentifier)
#undef TARV_HIERARCHICAL_WRAPPER

namespace {

// [scope] name | hierarchical name: the scoped form only when a scope was read,
// and no second attempt without it.
template <class Scope, class Name>
Result<Piece> scoped_or_hierarchical(TokenStream& s, Scope&& scope_rule, Name&& name, NodeKind kind,
                                     NodeKind hierarchical_kind) {
  NodeBuilder b(s);
  TARV_TRY(scope, combinators::opt_note(s, scope_rule));
  if (scope) {
    b.add(*scope);
    TARV_TRY(id, name(s));
    b.add(id);
    return b.finish(kind, 0);
  }
  TARV_TRY(h, hierarchical_identifier_parser(s));
  b.add(wrap(s, h, hierarchical_kind));
  return b.finish(kind, 1);
}

}  // namespace

Result<Piece> ps_or_hierarchical_tf_identifier_parser(TokenStream& s) {
  return scoped_or_hierarchical(s, pending::implicit_class_handle_or_class_scope_or_package_scope_parser,
                                tf_identifier_parser, NodeKind::PsOrHierarchicalTfIdentifier,
                                NodeKind::HierarchicalTfIdentifier);
}
Result<Piece> ps_or_hierarchical_net_identifier_parser(TokenStream& s) {
  return scoped_or_hierarchical(s, package_scope_parser, net_identifier_parser,
                                NodeKind::PsOrHierarchicalNetIdentifier, NodeKind::HierarchicalNetIdentifier);
}
Result<Piece> ps_or_hierarchical_property_identifier_parser(TokenStream& s) {
  return scoped_or_hierarchical(s, package_scope_parser, property_identifier_parser,
                                NodeKind::PsOrHierarchicalPropertyIdentifier,
                                NodeKind::HierarchicalPropertyIdentifier);
}
Result<Piece> ps_or_hierarchical_sequence_identifier_parser(TokenStream& s) {
  return scoped_or_hierarchical(s, package_scope_parser, sequence_identifier_parser,
                                NodeKind::PsOrHierarchicalSequenceIdentifier,
                                NodeKind::HierarchicalSequenceIdentifier);
}

Result<Piece> ps_or_hierarchical_array_identifier_parser(TokenStream& s) {
  NodeBuilder b(s);
  TARV_TRY(scope, combinators::opt_piece(
                      s, pending::implicit_class_handle_or_class_scope_or_package_scope_parser));
  b.add(scope);
  TARV_TRY(h, hierarchical_identifier_parser(s));
  b.add(wrap(s, h, NodeKind::HierarchicalArrayIdentifier));
  return b.finish(NodeKind::PsOrHierarchicalArrayIdentifier);
}

}  // namespace tarv_parser::parser::general::identifiers
