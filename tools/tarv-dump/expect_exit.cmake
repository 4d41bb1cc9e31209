# Runs TOOL with ARGS (a ;-list) and fails unless it exits with STATUS and its standard error
# matches STDERR_REGEX.
execute_process(COMMAND ${TOOL} ${ARGS} RESULT_VARIABLE status ERROR_VARIABLE err OUTPUT_QUIET
                TIMEOUT 20)
if(NOT status STREQUAL STATUS)
  message(FATAL_ERROR "exit status ${status}, expected ${STATUS}; stderr: ${err}")
endif()
if(NOT err MATCHES "${STDERR_REGEX}")
  message(FATAL_ERROR "stderr does not match '${STDERR_REGEX}': ${err}")
endif()
