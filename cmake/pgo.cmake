# Profile-guided optimisation of the parser libraries (TARV_PGO, g++ only).
#
# A nested build of this project in pgo/build compiles the libraries with instrumentation
# (TARV_PGO_GENERATE names the profile directory there), and its training driver parses a
# generated design and the fuzz seeds; the libraries of this build are then compiled with the
# profile that run wrote. Each build mangles its object paths relative to its own top
# directory (-fprofile-prefix-path), so that both find the same profile files. What the
# training never ran is compiled as it would be without a profile, and so is what the
# generated headers define: each build generates them in a directory of its own, so their
# functions' source locations differ between the two and their counts are set aside.

if(POLICY CMP0225)
  cmake_policy(SET CMP0225 NEW)  # the nested build installs nothing anyway
endif()

if(TARV_PGO_GENERATE)
  add_compile_options(-fprofile-generate=${TARV_PGO_GENERATE} -fprofile-prefix-path=${CMAKE_BINARY_DIR}
                      -fprofile-update=prefer-atomic)  # the training parses on several threads
  add_link_options(-fprofile-generate=${TARV_PGO_GENERATE})
endif()

set(TARV_PGO_ACTIVE OFF)
if(TARV_PGO AND NOT TARV_PGO_GENERATE)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    message(STATUS "TARV_PGO needs g++: the libraries are built without a profile")
  elseif(TARV_SANITIZE)
    message(STATUS "TARV_PGO is left out of sanitizer builds")
  else()
    set(TARV_PGO_ACTIVE ON)
    include(ExternalProject)
    set(pgo_root "${CMAKE_BINARY_DIR}/pgo")
    set(TARV_PGO_PROFILE "${pgo_root}/profile")
    set(pgo_design "${pgo_root}/design.sv")
    ExternalProject_Add(tarv_pgo_training
      SOURCE_DIR "${CMAKE_SOURCE_DIR}"
      BINARY_DIR "${pgo_root}/build"
      CMAKE_ARGS
        "-DTARV_PGO_GENERATE=${TARV_PGO_PROFILE}"
        "-DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}"
        "-DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}"
        "-DCMAKE_CXX_FLAGS=${CMAKE_CXX_FLAGS}"
        "-DCMAKE_MAKE_PROGRAM=${CMAKE_MAKE_PROGRAM}"
        "-DPython_EXECUTABLE=${Python_EXECUTABLE}"
        "-DRE2C_EXECUTABLE=${RE2C_EXECUTABLE}"
      BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target tarv-pgo-train
      INSTALL_COMMAND ""
      # The nested build follows the sources itself.
      BUILD_ALWAYS ON)
    # A fresh profile from each training run: stale counts would not match changed code.
    ExternalProject_Add_Step(tarv_pgo_training train
      COMMAND ${CMAKE_COMMAND} -E rm -rf "${TARV_PGO_PROFILE}"
      COMMAND "${Python_EXECUTABLE}" "${CMAKE_SOURCE_DIR}/bench/gen_design.py" --size 400000 "${pgo_design}"
      COMMAND <BINARY_DIR>/tarv-pgo-train "${pgo_design}" "${CMAKE_SOURCE_DIR}/fuzz/parse/seeds/classes.sv"
              "${CMAKE_SOURCE_DIR}/fuzz/seeds/module.sv" "${CMAKE_SOURCE_DIR}/fuzz/seeds/spaces.sv"
      COMMENT "Training the parser libraries' profile"
      DEPENDEES build
      ALWAYS ON)
  endif()
endif()

# Compiles `target` with the training's profile, once the training has run.
function(tarv_pgo_use target)
  if(TARV_PGO_ACTIVE)
    target_compile_options(${target} PRIVATE "-fprofile-use=${TARV_PGO_PROFILE}"
                           "-fprofile-prefix-path=${CMAKE_BINARY_DIR}" -fprofile-partial-training
                           -Wno-missing-profile -Wno-coverage-mismatch)
    add_dependencies(${target} tarv_pgo_training)
  endif()
endfunction()
