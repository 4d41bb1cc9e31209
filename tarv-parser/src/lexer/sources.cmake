target_sources(tarv_parser PRIVATE
  "${CMAKE_CURRENT_BINARY_DIR}/lexer.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/callbacks.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/tokens.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/spanned.cpp"
)
# The generated machine includes the lexer's private headers from this directory.
target_include_directories(tarv_parser PRIVATE "${CMAKE_CURRENT_LIST_DIR}")
