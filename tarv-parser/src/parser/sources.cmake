# The parsing framework: token stream, combinators, memo, stack guard, parse entry and rule table.
target_sources(tarv_parser PRIVATE
  "${CMAKE_CURRENT_LIST_DIR}/token_stream.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/memo.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/stack_guard.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/parse.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/rule_registry.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/stub_source_text.cpp"
)
# Expressions, primaries, identifiers, numbers and strings.
target_sources(tarv_parser PRIVATE
  "${CMAKE_CURRENT_LIST_DIR}/expressions/a8_3_expressions.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/expressions/a8_3_ranges_and_mintypmax.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/expressions/a8_4_primaries.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/expressions/a8_4_literals_and_qualifiers.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/expressions/a8_4_selects.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/expressions/a8_6_operators.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/expressions/a8_7_numbers.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/expressions/a8_8_strings.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/general/a9_3_identifiers.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/general/a9_3_scoped_identifiers.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/general/a9_3_hierarchical_identifiers.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/pending_rules.cpp"
)
# Attributes, concatenations, subroutine and method calls, left-side values.
target_sources(tarv_parser PRIVATE
  "${CMAKE_CURRENT_LIST_DIR}/general/a9_1_attributes.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/expressions/a8_1_concatenations.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/expressions/a8_2_subroutine_calls.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/expressions/a8_2_method_calls.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/expressions/a8_5_expression_left_side_values.cpp"
)

# The operator sets and binding powers of the expression parsers, from tables/operators.tsv.
set(TARV_OPERATOR_TABLE "${CMAKE_SOURCE_DIR}/tables/operators.tsv")
set(TARV_OPERATOR_HEADER "${TARV_GEN_DIR}/tarv_parser/parser/operators.inc")
add_custom_command(
  OUTPUT "${TARV_OPERATOR_HEADER}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${TARV_GEN_DIR}/tarv_parser/parser"
  COMMAND Python::Interpreter "${CMAKE_SOURCE_DIR}/codegen/gen_operators.py" "${TARV_OPERATOR_TABLE}"
          --tokens "${CMAKE_SOURCE_DIR}/tables/tokens.tsv" --header "${TARV_OPERATOR_HEADER}"
  DEPENDS "${TARV_OPERATOR_TABLE}" "${CMAKE_SOURCE_DIR}/tables/tokens.tsv" "${CMAKE_SOURCE_DIR}/codegen/gen_operators.py"
  COMMENT "Generating operator tables from tables/operators.tsv"
  VERBATIM)
add_custom_target(tarv_operator_codegen DEPENDS "${TARV_OPERATOR_HEADER}")
add_dependencies(tarv_parser tarv_operator_codegen)
