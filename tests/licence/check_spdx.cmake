# SPDX-License-Identifier: MIT
# Every source file carries the licence's SPDX line in its first lines (after
# a "#!" line for scripts). The test data in tests/corpus are not sources, nor
# are the packages npm installs for the browser tests (tests/web/node_modules),
# nor what the build folders hold (a test may be configuring a project there
# while this one runs: the pattern for CMakeLists.txt matches at any depth).
# Run as: cmake -DROOT=<source tree> -P check_spdx.cmake
get_filename_component(ROOT "${ROOT}" ABSOLUTE)
file(GLOB_RECURSE sources RELATIVE "${ROOT}"
     "${ROOT}/src/*" "${ROOT}/tests/*" "${ROOT}/bench/*" "${ROOT}/scripts/*" "${ROOT}/cmake/*"
     "${ROOT}/.ci/*" "${ROOT}/CMakeLists.txt")
set(missing "")
set(checked 0)
foreach(path IN LISTS sources)
  if(path MATCHES "^tests/corpus/" OR path MATCHES "(^|/)node_modules/" OR path MATCHES "^build")
    continue()
  endif()
  get_filename_component(name "${path}" NAME)
  if(NOT name MATCHES "\\.(c|cc|cpp|h|hpp|py|sh|cmake|js|html)$|^CMakeLists\\.txt$"
     AND NOT path MATCHES "^(scripts|\\.ci)/[^./]+$")
    continue()
  endif()
  math(EXPR checked "${checked} + 1")
  file(STRINGS "${ROOT}/${path}" head LIMIT_COUNT 3)
  string(FIND "${head}" "SPDX-License-Identifier: MIT" at)
  if(at EQUAL -1)
    list(APPEND missing "${path}")
  endif()
endforeach()
if(missing)
  list(JOIN missing "\n  " listed)
  message(FATAL_ERROR "without \"SPDX-License-Identifier: MIT\" in the first lines:\n  ${listed}")
endif()
if(checked EQUAL 0)
  message(FATAL_ERROR "no source files under ${ROOT}")
endif()
message(STATUS "${checked} source files carry the SPDX line")
