# SPDX-License-Identifier: MIT
# Installs the build into a scratch prefix and checks that the game lands where
# the games of the system are: the program in games/, the manual in section 6,
# a desktop entry that starts its window and one that starts it in a terminal.
file(REMOVE_RECURSE "${PREFIX}")
# A folder the system has before (Debian's /usr/local/games) stays at the uninstall.
file(MAKE_DIRECTORY "${PREFIX}/games")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(path games/capitolium share/man/man6/capitolium.6.gz share/applications/capitolium.desktop
             share/applications/capitolium-terminal.desktop)
  if(NOT EXISTS "${PREFIX}/${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
if(NOT IS_DIRECTORY "${PREFIX}/games" OR IS_SYMLINK "${PREFIX}/games/capitolium")
  message(FATAL_ERROR "the program is not a file in games/")
endif()
foreach(check "capitolium.desktop|Exec=capitolium --window|Terminal=false|Type=Application"
              "capitolium-terminal.desktop|Exec=capitolium --terminal|Terminal=true|Type=Application")
  string(REPLACE "|" ";" check "${check}")
  list(POP_FRONT check file)
  file(READ "${PREFIX}/share/applications/${file}" entry)
  foreach(line IN LISTS check)
    string(FIND "${entry}" "${line}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "desktop entry ${file} without ${line}")
    endif()
  endforeach()
endforeach()
execute_process(COMMAND gzip -dc "${PREFIX}/share/man/man6/capitolium.6.gz" OUTPUT_VARIABLE manual
                RESULT_VARIABLE unzipped)
if(NOT unzipped EQUAL 0)
  message(FATAL_ERROR "the manual page is not a gzip file")
endif()
foreach(word ".TH CAPITOLIUM 6" "CAPI.DAT" "ASSET.DAT" "SCARE" "80 columns by 25 rows" "Esc"
             ".SH WINDOW" "default8x16")
  string(FIND "${manual}" "${word}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "manual page without ${word}")
  endif()
endforeach()
# The package's own documents: the copyright in Debian's machine-readable form,
# naming the licence, and the changelog gzipped in Debian's format.
set(doc "${PREFIX}/share/doc/capitolium")
file(STRINGS "${doc}/copyright" format LIMIT_COUNT 1)
if(NOT format STREQUAL "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
  message(FATAL_ERROR "the copyright file is not machine-readable: ${format}")
endif()
file(READ "${doc}/copyright" copyright)
foreach(part "Files: *" "License: Expat" "Permission is hereby granted" "default8x16.psf.gz")
  string(FIND "${copyright}" "${part}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the copyright file does not name ${part}")
  endif()
endforeach()
execute_process(COMMAND gzip -dc "${doc}/changelog.gz" OUTPUT_VARIABLE changelog
                RESULT_VARIABLE unzipped)
if(NOT unzipped EQUAL 0 OR NOT changelog MATCHES "^capitolium \\([0-9.]+\\) [a-z]+; urgency=")
  message(FATAL_ERROR "the changelog is not a gzipped Debian changelog")
endif()
# The README's uninstall leaves nothing behind but the folder that was there.
execute_process(COMMAND sh -c "xargs rm -f < install_manifest.txt && xargs -r rmdir < install_folders.txt"
                WORKING_DIRECTORY "${BUILD}" RESULT_VARIABLE removed)
file(GLOB_RECURSE left LIST_DIRECTORIES true RELATIVE "${PREFIX}" "${PREFIX}/*")
if(NOT removed EQUAL 0 OR NOT left STREQUAL "games")
  message(FATAL_ERROR "the uninstall failed (${removed}) or left: ${left}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
message(STATUS "installed layout is complete")
