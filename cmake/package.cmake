# SPDX-License-Identifier: MIT
# The Debian package's own files: who maintains it, the copyright in Debian's
# machine-readable form and the changelog, gzipped as Debian keeps it for a
# package that is its own upstream.
set(default_maintainer "CAPITOLIUM developers <capitolium@example.org>")
if(DEFINED ENV{DEBFULLNAME} AND DEFINED ENV{DEBEMAIL})
  set(default_maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
endif()
set(CAPITOLIUM_MAINTAINER "${default_maintainer}"
    CACHE STRING "Maintainer of the Debian package, as \"Name <address>\"")

install(FILES packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The changelog follows NEWS, so an edited NEWS or template reaches the package
# on the next build. The target has a name of its own: one named like the file
# makes a dependency cycle.
add_custom_command(
  OUTPUT changelog.gz
  COMMAND ${CMAKE_COMMAND} -DNEWS=${CMAKE_CURRENT_SOURCE_DIR}/NEWS
          -DTEMPLATE=${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog.in
          -DCAPITOLIUM_MAINTAINER=${CAPITOLIUM_MAINTAINER} -DOUT=${CMAKE_CURRENT_BINARY_DIR}/changelog
          -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/news_to_changelog.cmake
  COMMAND ${GZIP} -9 -n -f ${CMAKE_CURRENT_BINARY_DIR}/changelog
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/NEWS ${CMAKE_CURRENT_SOURCE_DIR}/packaging/changelog.in
          ${CMAKE_CURRENT_SOURCE_DIR}/cmake/news_to_changelog.cmake
  VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS changelog.gz)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES packaging/capitolium.lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME capitolium)

set(CPACK_PACKAGE_CONTACT "${CAPITOLIUM_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CAPITOLIUM_MAINTAINER}")
# The summary line comes from CPACK_PACKAGE_DESCRIPTION_SUMMARY.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "You have just inherited $100,000 and your job lets you save $5,000 a year:
in twenty years, become financially independent. Each year offers real
estate bought with a mortgage, stocks and bonds, and oil and gas
partnerships, each with its price, its cash flow and its risks; chance
events, recessions and booms, and the odd wager on a sporting event
follow. A game can be saved at any answer, and the ten highest net
worths are kept in a table.
.
The game is played with the keyboard on a colour text screen of 80
columns by 25 rows, in a terminal or in a window of its own.")
set(CPACK_STRIP_FILES ON)
# A stripped program keeps the compilers' notes (.comment); Debian's packaging
# drops them too.
if(CMAKE_OBJCOPY)
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
                          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/games/capitolium\")
endif()")
endif()
