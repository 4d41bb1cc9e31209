# The diagnostic renderer: layout and terminal text measuring.
target_sources(tarv_parser PRIVATE
  "${CMAKE_CURRENT_LIST_DIR}/render.cpp"
  "${CMAKE_CURRENT_LIST_DIR}/text.cpp"
)
