// Net and variable left-side values (A.8.5). Both rules are memoised by
// position: the increment and decrement expression reads a left-side value
// at every operand it is tried on, and braced values nest.
#include "tarv_parser/parser/fast_names.hpp"
#include "tarv_parser/parser/grammar.hpp"

namespace tarv_parser::parser::expressions::expression_left_side_values {

namespace {
// Braced values call `net_lvalue` again for their elements, so retrying an outer alternative would
// otherwise re-read the nested ones too.
inline constexpr MemoRule kNetLvalue{"net left-side value"};
// Kept apart from the net key because the same `a` yields different trees: a net value holds a
// ConstantSelect, a variable value a Select.
inline constexpr MemoRule kVariableLvalue{"variable left-side value"};

using namespace ::tarv_parser::parser::fast_names;

// A lone name that nothing extends (the commonest left side): the selection
// form, with no scope and nothing selected.
std::optional<Piece> fast_net_name(TokenStream& s) {
  const std::optional<Piece> name = fast_lone_name(s);
  // No value here means the shortcut does not apply, not that the input is wrong; the full rule
  // then parses from the same token.
  if (!name) return std::nullopt;
  // A net name takes two layers where a variable name takes one, because the full rule reads it
  // through a choice between a scoped and a hierarchical name, and that choice adds its own
  // variant node.
  const Piece net = wrap_all(s, *name, NodeKind::HierarchicalNetIdentifier,
                             PsOrHierarchicalNetIdentifierVariant::HierarchicalNetIdentifier);
  // This is the shape `constant_select` gives when neither `.` nor `[` follows: an empty bit
  // select inside the select node. The select is present even when nothing is selected, so code
  // walking the tree can rely on it.
  const Piece select =
      wrap(s, parser::detail::empty_node(s, NodeKind::ConstantBitSelect), NodeKind::ConstantSelect);
  // The name goes before the select, as in `selection_net_lvalue`, and the outer variant is the
  // one the first alternative of `net_lvalue` adds. If that rule's shape changes, this must change
  // with it, or `a` and `a[0]` would produce differently built trees.
  return wrap(s, build(s, NodeKind::SelectionNetLvalue, net, select), NetLvalueVariant::SelectionNetLvalue);
}
// The variable counterpart must mirror `selection_variable_lvalue` in the same way, with the
// optional scope left out.
std::optional<Piece> fast_variable_name(TokenStream& s) {
  const std::optional<Piece> name = fast_lone_name(s);
  if (!name) return std::nullopt;
  const Piece variable = wrap(s, *name, NodeKind::HierarchicalVariableIdentifier);
  // Variables use the non-constant pair, BitSelect within Select, matching what `select_parser`
  // builds when it finds nothing to select.
  const Piece select = wrap(s, parser::detail::empty_node(s, NodeKind::BitSelect), NodeKind::Select);
  return wrap(s, build(s, NodeKind::SelectionVariableLvalue, variable, select),
              VariableLvalueVariant::SelectionVariableLvalue);
}
}  // namespace

// The shortcut sits outside the memo, so a lone `a` is built directly without the alternatives
// being tried. `a[3]` is extended, so it goes on to the selection form, and `{a, b}` fails there
// at the brace and becomes a nested value whose elements each come back through this rule and its
// shortcut.
TARV_RULE(net_lvalue,
          fast_shortcut(fast_net_name,
                        memo(kNetLvalue, alt(node(NetLvalueVariant::SelectionNetLvalue, selection_net_lvalue_parser),
                                             node(NetLvalueVariant::NestedNetLvalue, nested_net_lvalue_parser),
                                             node(NetLvalueVariant::AssignmentNetLvalue, assignment_net_lvalue_parser)))))
TARV_RULE(selection_net_lvalue,
          node(NodeKind::SelectionNetLvalue, ps_or_hierarchical_net_identifier_parser, constant_select_parser))
TARV_RULE(nested_net_lvalue, node(NodeKind::NestedNetLvalue, braced_list(net_lvalue_parser)))
TARV_RULE(assignment_net_lvalue, node(NodeKind::AssignmentNetLvalue, opt(assignment_pattern_expression_type_parser),
                                      assignment_pattern_net_lvalue_parser))

TARV_RULE(variable_lvalue,
          fast_shortcut(fast_variable_name,
                        memo(kVariableLvalue,
                             alt(node(VariableLvalueVariant::SelectionVariableLvalue, selection_variable_lvalue_parser),
                                 node(VariableLvalueVariant::NestedVariableLvalue, nested_variable_lvalue_parser),
                                 node(VariableLvalueVariant::AssignmentVariableLvalue, assignment_variable_lvalue_parser),
                                 node(VariableLvalueVariant::StreamingConcatenation, streaming_concatenation_parser)))))
TARV_RULE(selection_variable_lvalue,
          node(NodeKind::SelectionVariableLvalue, opt(implicit_class_handle_or_package_scope_parser),
               hierarchical_variable_identifier_parser, select_parser))
TARV_RULE(nested_variable_lvalue, node(NodeKind::NestedVariableLvalue, braced_list(variable_lvalue_parser)))
TARV_RULE(assignment_variable_lvalue, node(NodeKind::AssignmentVariableLvalue,
                                           opt(assignment_pattern_expression_type_parser),
                                           assignment_pattern_variable_lvalue_parser))

TARV_RULE(nonrange_variable_lvalue,
          node(NodeKind::NonrangeVariableLvalue, opt(implicit_class_handle_or_package_scope_parser),
               hierarchical_variable_identifier_parser, nonrange_select_parser))

TARV_RULE(implicit_class_handle_or_package_scope,
          seq(fast_after_identifier(K::ColonColon, K::ColonColon),
              alt(node(ImplicitClassHandleOrPackageScopeVariant::ImplicitClassHandle, implicit_class_handle_parser,
                       K::Period),
                  node(ImplicitClassHandleOrPackageScopeVariant::PackageScope, package_scope_parser))))

}  // namespace tarv_parser::parser::expressions::expression_left_side_values
