# Build-time generation of C++ from the tables in tables/ by the scripts in codegen/.
set(TARV_TOKEN_TABLE "${CMAKE_SOURCE_DIR}/tables/tokens.tsv")
set(TARV_TOKEN_HEADER "${TARV_GEN_DIR}/tarv_parser/lexer/token_kind.inc")
set(TARV_TOKEN_RULES "${TARV_GEN_DIR}/re2c/token_rules.re.inc")
add_custom_command(
  OUTPUT "${TARV_TOKEN_HEADER}" "${TARV_TOKEN_RULES}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${TARV_GEN_DIR}/tarv_parser/lexer" "${TARV_GEN_DIR}/re2c"
  COMMAND Python::Interpreter "${CMAKE_SOURCE_DIR}/codegen/gen_tokens.py" "${TARV_TOKEN_TABLE}"
          --header "${TARV_TOKEN_HEADER}" --re2c "${TARV_TOKEN_RULES}"
  DEPENDS "${TARV_TOKEN_TABLE}" "${CMAKE_SOURCE_DIR}/codegen/gen_tokens.py"
          "${CMAKE_SOURCE_DIR}/codegen/table_files.py"
  COMMENT "Generating token kinds from tables/tokens.tsv"
  VERBATIM)
add_custom_target(tarv_token_codegen DEPENDS "${TARV_TOKEN_HEADER}" "${TARV_TOKEN_RULES}")

# re2c_generate(<out.cpp> <in.re>): runs re2c in byte mode with the generated rules on its include path.
function(re2c_generate out in)
  add_custom_command(
    OUTPUT "${out}"
    COMMAND "${RE2C_EXECUTABLE}" -W -Werror --no-generation-date --no-version
            -I "${TARV_GEN_DIR}/re2c" -o "${out}" "${in}"
    DEPENDS "${in}" "${TARV_TOKEN_RULES}"
    COMMENT "re2c ${in}"
    VERBATIM)
endfunction()

# The preprocessor's error kinds: enumeration, names, warning flags and structs; and the tests'
# printer of each kind's fields, made with them so that no kind goes unprinted.
set(TARV_ERROR_TABLE "${CMAKE_SOURCE_DIR}/tables/preprocessor_errors.tsv")
set(TARV_ERROR_INCS
  "${TARV_GEN_DIR}/tarv_parser/preprocessor/error_kinds.inc"
  "${TARV_GEN_DIR}/tarv_parser/preprocessor/error_structs.inc"
  "${TARV_GEN_DIR}/tarv_parser/preprocessor/test_error_printer.inc")
add_custom_command(
  OUTPUT ${TARV_ERROR_INCS}
  COMMAND Python::Interpreter "${CMAKE_SOURCE_DIR}/codegen/gen_errors.py" "${TARV_ERROR_TABLE}"
          --enum "${TARV_GEN_DIR}/tarv_parser/preprocessor/error_kinds.inc"
          --structs "${TARV_GEN_DIR}/tarv_parser/preprocessor/error_structs.inc"
          --test-printer "${TARV_GEN_DIR}/tarv_parser/preprocessor/test_error_printer.inc"
  DEPENDS "${TARV_ERROR_TABLE}" "${CMAKE_SOURCE_DIR}/codegen/gen_errors.py"
          "${CMAKE_SOURCE_DIR}/codegen/table_files.py"
  COMMENT "Generating the preprocessor error kinds from tables/preprocessor_errors.tsv"
  VERBATIM)
add_custom_target(tarv_error_codegen DEPENDS ${TARV_ERROR_INCS})
