// Stand-ins for rules of grammar areas not written yet. Each fails as a rule
// that matches nothing: a Backtrack at the current token, no expectation.
// Replace them one by one as the areas land (and move the declarations from
// pending_rules.hpp into the area's own header).
#include "tarv_parser/parser/pending_rules.hpp"

#include "tarv_parser/parser/combinators.hpp"

namespace tarv_parser::parser {
namespace {
Result<Piece> matches_nothing(TokenStream& s) { return backtrack_here(s); }
}  // namespace

#define TARV_PENDING(ns, name) \
  Result<Piece> ns::name##_parser(TokenStream& s) { return matches_nothing(s); }

TARV_PENDING(pending, casting_type)
TARV_PENDING(pending, data_type)
TARV_PENDING(pending, type_reference)
TARV_PENDING(pending, parameter_value_assignment)
TARV_PENDING(pending, operator_assignment)
TARV_PENDING(pending, implicit_class_handle_or_class_scope_or_package_scope)
TARV_PENDING(pending, range_list)
TARV_PENDING(pending, pattern)
TARV_PENDING(pending, assignment_pattern_expression)
TARV_PENDING(pending, constant_assignment_pattern_expression)
TARV_PENDING(pending, sequence_method_call)
TARV_PENDING(pending, let_expression)
TARV_PENDING(pending, constraint_block)
TARV_PENDING(pending, clocking_event)
TARV_PENDING(pending, simple_type)
TARV_PENDING(pending, assignment_pattern_expression_type)
TARV_PENDING(pending, assignment_pattern_net_lvalue)
TARV_PENDING(pending, assignment_pattern_variable_lvalue)

#undef TARV_PENDING

}  // namespace tarv_parser::parser
