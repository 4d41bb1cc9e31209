# Runs TOOL with ARGS (arguments separated by '|') and fails unless it exits with STATUS and its
# standard error matches STDERR_REGEX and its standard output STDOUT_REGEX (each when given).
string(REPLACE "|" ";" args "${ARGS}")
execute_process(COMMAND ${TOOL} ${args} RESULT_VARIABLE status ERROR_VARIABLE err OUTPUT_VARIABLE out
                TIMEOUT 20)
if(NOT status STREQUAL STATUS)
  message(FATAL_ERROR "exit status ${status}, expected ${STATUS}; stdout: ${out}; stderr: ${err}")
endif()
if(DEFINED STDERR_REGEX AND NOT err MATCHES "${STDERR_REGEX}")
  message(FATAL_ERROR "stderr does not match '${STDERR_REGEX}': ${err}")
endif()
if(DEFINED STDOUT_REGEX AND NOT out MATCHES "${STDOUT_REGEX}")
  message(FATAL_ERROR "stdout does not match '${STDOUT_REGEX}': ${out}")
endif()
