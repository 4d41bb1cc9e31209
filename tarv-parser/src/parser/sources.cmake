# The parsing framework: token stream, combinators, memo, stack guard, parse entry and rule table.
target_sources(tarv_parser PRIVATE
  "${CMAKE_CURRENT_LIST_DIR}/token_stream.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/memo.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/stack_guard.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/parse.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/rule_registry.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/stub_source_text.cpp"
)
