# SPDX-License-Identifier: MIT
# The Debian changelog from NEWS: one entry of the template per release, its
# items as the entry's changes, newest first as in NEWS.
# Run as: cmake -DNEWS=<NEWS> -DTEMPLATE=<changelog.in> -DCAPITOLIUM_MAINTAINER=<who> -DOUT=<changelog> -P news_to_changelog.cmake
file(STRINGS "${NEWS}" lines)
file(READ "${TEMPLATE}" template)
set(entries "")
set(VERSION "")

# Closes the release being read, if any, into entries.
macro(close_release)
  if(NOT VERSION STREQUAL "")
    string(REGEX REPLACE "\n$" "" CHANGES "${CHANGES}")
    string(CONFIGURE "${template}" entry @ONLY)
    if(NOT entries STREQUAL "")
      string(APPEND entries "\n")
    endif()
    string(APPEND entries "${entry}")
  endif()
endmacro()

foreach(line IN LISTS lines)
  if(line MATCHES "^([0-9][0-9.]*) \\((.+)\\)$")
    close_release()
    set(VERSION "${CMAKE_MATCH_1}")
    set(DATE "${CMAKE_MATCH_2}")
    set(CHANGES "")
  elseif(NOT VERSION STREQUAL "" AND line MATCHES "^- (.*)$")
    string(APPEND CHANGES "  * ${CMAKE_MATCH_1}\n")
  elseif(NOT VERSION STREQUAL "" AND line MATCHES "^  (.*)$")
    string(APPEND CHANGES "    ${CMAKE_MATCH_1}\n")
  endif()
endforeach()
close_release()
if(entries STREQUAL "")
  message(FATAL_ERROR "${NEWS} names no release (a line such as \"1.0 (Mon, 1 Jan 2024)\")")
endif()
file(WRITE "${OUT}.new" "${entries}")
file(RENAME "${OUT}.new" "${OUT}")
