# Code layout of the module (TARV_HOT_CODE_LAYOUT, on where the linker takes a script that inserts
# output sections): every function gets a section of its own (-ffunction-sections), and a
# generated linker script gathers the functions a parse of real code runs (tables/hot_code.txt,
# made by bench/hot_code.py) into one output section and the first-set analysis into another.
# A parse then maps in about a megabyte of the library's code instead of pages spread over all
# of it. Sanitizer and fuzz builds are laid out as the compiler emits them.
option(TARV_HOT_CODE_LAYOUT "Lay out the code a parse of real code runs together (tables/hot_code.txt)" ON)
set(TARV_HOT_CODE_LD "")
if(TARV_HOT_CODE_LAYOUT AND NOT TARV_SANITIZE AND NOT TARV_BUILD_FUZZERS AND NOT TARV_PGO_GENERATE
   AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  set(probe "${CMAKE_BINARY_DIR}/hot_code_probe.ld")
  file(WRITE "${probe}" "SECTIONS\n{\n  .text.tarv_probe : { *(.text.tarv_probe) }\n}\nINSERT AFTER .text;\n")
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-Wl,-T,${probe}" TARV_LINKER_TAKES_LAYOUT)
  if(TARV_LINKER_TAKES_LAYOUT)
    add_compile_options(-ffunction-sections)
    set(TARV_HOT_CODE_TABLE "${CMAKE_SOURCE_DIR}/tables/hot_code.txt")
    set(TARV_HOT_CODE_LD "${TARV_GEN_DIR}/hot_code.ld")
    add_custom_command(
      OUTPUT "${TARV_HOT_CODE_LD}"
      COMMAND Python::Interpreter "${CMAKE_SOURCE_DIR}/codegen/gen_hot_code.py"
              "${TARV_HOT_CODE_TABLE}" "${TARV_HOT_CODE_LD}"
      DEPENDS "${TARV_HOT_CODE_TABLE}" "${CMAKE_SOURCE_DIR}/codegen/gen_hot_code.py"
              "${CMAKE_SOURCE_DIR}/codegen/table_files.py"
      COMMENT "Generating the module's code layout from tables/hot_code.txt"
      VERBATIM)
    add_custom_target(tarv_hot_code_ld DEPENDS "${TARV_HOT_CODE_LD}")
  endif()
endif()
