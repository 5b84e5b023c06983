# SPDX-License-Identifier: MIT
# A machine without GoogleTest: the plain configure and build make the game
# and say that the tests are skipped.
# Run as: cmake -DSOURCE=<source tree> -DBUILD=<scratch build dir> [-DCXX=<compiler>] [-DJOBS=<n>]
#          -P check_without_gtest.cmake
if(NOT DEFINED CXX)
  set(CXX c++)
endif()
if(NOT DEFINED JOBS)
  set(JOBS 2)
endif()
file(REMOVE_RECURSE "${BUILD}")
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${SOURCE}" -B "${BUILD}" -DCMAKE_CXX_COMPILER=${CXX}
                        -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
                RESULT_VARIABLE result OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "configure failed without GoogleTest:\n${said}")
endif()
string(FIND "${said}" "the tests are skipped" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the configure does not say that the tests are skipped:\n${said}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" --build "${BUILD}" --parallel ${JOBS}
                RESULT_VARIABLE result OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT result EQUAL 0 OR NOT EXISTS "${BUILD}/capitolium")
  message(FATAL_ERROR "the game does not build without GoogleTest:\n${said}")
endif()
file(REMOVE_RECURSE "${BUILD}")
message(STATUS "the game builds without GoogleTest; the tests are skipped")
