# Native reports: the report builder, the error reports from tables/error_reports.tsv,
# source loading, printing and the colour decision.
target_sources(tarv_parser PRIVATE
  "${CMAKE_CURRENT_LIST_DIR}/report.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/error_reports.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/sources.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/colour.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/printing.cpp"
)

set(TARV_ERROR_REPORT_TABLE "${CMAKE_SOURCE_DIR}/tables/error_reports.tsv")
set(TARV_ERROR_REPORT_INC "${TARV_GEN_DIR}/tarv_parser/report/error_reports.inc")
# The public templates, one per error kind, that the binding's report methods use as well.
set(TARV_ERROR_REPORT_ROWS_INC "${TARV_GEN_DIR}/tarv_parser/report/error_report_rows.inc")
add_custom_command(
  OUTPUT "${TARV_ERROR_REPORT_INC}" "${TARV_ERROR_REPORT_ROWS_INC}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${TARV_GEN_DIR}/tarv_parser/report"
  COMMAND Python::Interpreter "${CMAKE_SOURCE_DIR}/codegen/gen_error_reports.py" "${TARV_ERROR_REPORT_TABLE}"
          --out "${TARV_ERROR_REPORT_INC}" --rows-out "${TARV_ERROR_REPORT_ROWS_INC}"
  DEPENDS "${TARV_ERROR_REPORT_TABLE}" "${CMAKE_SOURCE_DIR}/codegen/gen_error_reports.py"
          "${CMAKE_SOURCE_DIR}/codegen/table_files.py"
  COMMENT "Generating error reports from tables/error_reports.tsv"
  VERBATIM)
add_custom_target(tarv_error_report_codegen DEPENDS "${TARV_ERROR_REPORT_INC}" "${TARV_ERROR_REPORT_ROWS_INC}")
add_dependencies(tarv_parser tarv_error_report_codegen)
