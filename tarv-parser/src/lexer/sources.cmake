target_sources(tarv_parser PRIVATE
  "${CMAKE_CURRENT_BINARY_DIR}/lexer.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/tokens.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/spanned.cpp"
)
