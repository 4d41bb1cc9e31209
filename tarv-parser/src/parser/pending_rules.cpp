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

TARV_PENDING(general::attributes, attribute_instance)

// Zero or more instances, so it already never fails; with no instance rule
// yet it notes the failed attempt and yields the empty list.
Result<Piece> general::attributes::attribute_instance_vec_parser(TokenStream& s) {
  return combinators::repeat_pieces(s, general::attributes::attribute_instance_parser);
}

TARV_PENDING(expressions::concatenations, concatenation)
TARV_PENDING(expressions::concatenations, constant_concatenation)
TARV_PENDING(expressions::concatenations, multiple_concatenation)
TARV_PENDING(expressions::concatenations, constant_multiple_concatenation)
TARV_PENDING(expressions::concatenations, module_path_concatenation)
TARV_PENDING(expressions::concatenations, module_path_multiple_concatenation)
TARV_PENDING(expressions::concatenations, empty_unpacked_array_concatenation)
TARV_PENDING(expressions::concatenations, streaming_concatenation)
TARV_PENDING(expressions::subroutine_calls, function_subroutine_call)
TARV_PENDING(expressions::subroutine_calls, constant_function_call)
TARV_PENDING(expressions::expression_left_side_values, variable_lvalue)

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

#undef TARV_PENDING

}  // namespace tarv_parser::parser
