# Writes OUT, a module whose one expression nests DEPTH parentheses, runs TOOL on it and fails
# unless it ends with status 1 and a stack-exhausted message (no crash, no sanitizer report).
string(REPEAT "(" ${DEPTH} open)
string(REPEAT ")" ${DEPTH} close)
file(WRITE "${OUT}" "module m; initial x = ${open}a${close}; endmodule\n")
execute_process(COMMAND ${TOOL} "${OUT}" RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err
                TIMEOUT 120)
if(NOT status STREQUAL "1")
  message(FATAL_ERROR "exit status ${status}, expected 1; stderr: ${err}")
endif()
if(NOT out MATCHES "^stack exhausted: maximum recursion depth exceeded while parsing ")
  message(FATAL_ERROR "no stack-exhausted message: ${out}")
endif()
if(err MATCHES "Sanitizer")
  message(FATAL_ERROR "sanitizer report: ${err}")
endif()
