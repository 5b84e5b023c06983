# SPDX-License-Identifier: MIT
# libFuzzer targets for the game's readers of untrusted input. Only in a build
# of its own, configured with clang:
#   cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCAPITOLIUM_FUZZ=ON
# The game's sources are compiled once more here with the fuzzer's coverage and
# the sanitizers, so the ordinary capitolium_core stays as it is.
option(CAPITOLIUM_FUZZ "Build the libFuzzer targets (clang only)" OFF)
if(NOT CAPITOLIUM_FUZZ)
  return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "CAPITOLIUM_FUZZ needs clang++ (-DCMAKE_CXX_COMPILER=clang++)")
endif()

set(CAPITOLIUM_FUZZ_FLAGS -fsanitize=fuzzer-no-link,address,undefined
    -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g)

add_library(capitolium_fuzz_core STATIC ${CORE_SOURCES})
target_include_directories(capitolium_fuzz_core PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_compile_options(capitolium_fuzz_core PUBLIC ${CAPITOLIUM_FUZZ_FLAGS})

# The test front-end (scripted keys, the screen model) built the same way.
add_library(capitolium_fuzz_support STATIC ${CMAKE_SOURCE_DIR}/tests/support/harness.cpp)
target_include_directories(capitolium_fuzz_support PUBLIC ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(capitolium_fuzz_support PUBLIC capitolium_fuzz_core GTest::gtest)

file(GLOB fuzz_targets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz_*.cpp)
set(CAPITOLIUM_FUZZ_TARGETS)
foreach(source ${fuzz_targets})
  get_filename_component(name ${source} NAME_WE)
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE capitolium_fuzz_support)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  list(APPEND CAPITOLIUM_FUZZ_TARGETS ${name})
endforeach()
add_custom_target(fuzz_targets DEPENDS ${CAPITOLIUM_FUZZ_TARGETS})
