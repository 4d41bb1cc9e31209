# The parsing framework: token stream, combinators, memo, stack guard and parse entry.
target_sources(tarv_parser PRIVATE
  "${CMAKE_CURRENT_LIST_DIR}/token_list.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/token_stream.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/grammar.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/first_sets.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/memo.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/stack_guard.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/parse.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/driver.cpp"
)
# The rule registry and the stub rules, generated from tables/grammar.tsv.
set_source_files_properties("${TARV_RULES_SOURCE}" PROPERTIES GENERATED TRUE)
target_sources(tarv_parser PRIVATE "${TARV_RULES_SOURCE}")
add_dependencies(tarv_parser tarv_grammar_codegen)
# The rule files, one per grammar section (<section directory>/aN_M_topic.cpp):
# a new section's file is picked up without editing this list.
file(GLOB TARV_RULE_SOURCES CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/*/a[0-9]*.cpp")
target_sources(tarv_parser PRIVATE ${TARV_RULE_SOURCES})

# The operator sets and binding powers of the expression parsers, from tables/operators.tsv.
set(TARV_OPERATOR_TABLE "${CMAKE_SOURCE_DIR}/tables/operators.tsv")
set(TARV_OPERATOR_HEADER "${TARV_GEN_DIR}/tarv_parser/parser/operators.inc")
add_custom_command(
  OUTPUT "${TARV_OPERATOR_HEADER}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${TARV_GEN_DIR}/tarv_parser/parser"
  COMMAND Python::Interpreter "${CMAKE_SOURCE_DIR}/codegen/gen_operators.py" "${TARV_OPERATOR_TABLE}"
          --tokens "${CMAKE_SOURCE_DIR}/tables/tokens.tsv" --header "${TARV_OPERATOR_HEADER}"
  DEPENDS "${TARV_OPERATOR_TABLE}" "${CMAKE_SOURCE_DIR}/tables/tokens.tsv" "${CMAKE_SOURCE_DIR}/codegen/gen_operators.py"
          "${CMAKE_SOURCE_DIR}/codegen/table_files.py"
  COMMENT "Generating operator tables from tables/operators.tsv"
  VERBATIM)
add_custom_target(tarv_operator_codegen DEPENDS "${TARV_OPERATOR_HEADER}")
add_dependencies(tarv_parser tarv_operator_codegen)
