# SPDX-License-Identifier: MIT
# Installs the build into a scratch tree and checks what a desktop reads of
# it: the desktop entries pass desktop-file-validate, every command they start
# keeps the player's files in the user's data folder, the icon is there at
# every size, and the AppStream data pass appstreamcli with no warning
# (without the network: the screenshot's address is not fetched).
# Run as: cmake -DBUILD=<build dir> -DROOT=<scratch dir> -P check_desktop.cmake
file(REMOVE_RECURSE "${ROOT}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${ROOT}/usr"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
set(share "${ROOT}/usr/share")

foreach(tool desktop-file-validate appstreamcli)
  find_program(found_${tool} ${tool})
  if(NOT found_${tool})
    message(FATAL_ERROR "${tool} is missing (bash scripts/test.sh installs it)")
  endif()
endforeach()

file(GLOB entries "${share}/applications/*.desktop")
if(NOT entries)
  message(FATAL_ERROR "no desktop entry installed")
endif()
foreach(entry IN LISTS entries)
  execute_process(COMMAND ${found_desktop-file-validate} "${entry}" RESULT_VARIABLE result
                  OUTPUT_VARIABLE said ERROR_VARIABLE said)
  if(NOT result EQUAL 0 OR NOT said STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate ${entry}:\n${said}")
  endif()
  file(STRINGS "${entry}" execs REGEX "^Exec=")
  foreach(exec IN LISTS execs)
    if(NOT exec MATCHES "^Exec=capitolium( .*)? --user-data( |$)")
      message(FATAL_ERROR "${entry}: \"${exec}\" does not play in the user's data folder")
    endif()
  endforeach()
  file(STRINGS "${entry}" icons REGEX "^Icon=capitolium$")
  if(NOT icons)
    message(FATAL_ERROR "${entry}: no Icon=capitolium")
  endif()
endforeach()

# Some desktop entry has an action whose Exec line matches `exec` and that is
# listed in its Actions line as `action`; else `missing` fails the check.
function(expect_action exec action missing)
  foreach(entry IN LISTS entries)
    file(STRINGS "${entry}" execs REGEX "${exec}")
    file(STRINGS "${entry}" actions REGEX "^Actions=.*${action};")
    if(execs AND actions)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "no desktop entry has an action that ${missing}")
endfunction()

# A player with a screen reader starts the game from the menu as anyone does.
expect_action("^Exec=capitolium --screen-reader " "screen-reader" "plays with a screen reader")
# A player who wants no sound finds it in the menu too.
expect_action("^Exec=capitolium .*--mute$" "mute" "plays without sound")

foreach(icon scalable/apps/capitolium.svg 48x48/apps/capitolium.png 64x64/apps/capitolium.png
        128x128/apps/capitolium.png)
  if(NOT EXISTS "${share}/icons/hicolor/${icon}")
    message(FATAL_ERROR "icon not installed: ${icon}")
  endif()
endforeach()
foreach(size 48 64 128)
  # The PNG header gives the picture's width and height.
  file(READ "${share}/icons/hicolor/${size}x${size}/apps/capitolium.png" header LIMIT 24 HEX)
  math(EXPR hex_size "${size}" OUTPUT_FORMAT HEXADECIMAL)
  string(SUBSTRING "${hex_size}" 2 -1 hex_size)
  string(LENGTH "${hex_size}" digits)
  while(digits LESS 8)
    string(PREPEND hex_size "0")
    math(EXPR digits "${digits} + 1")
  endwhile()
  if(NOT header MATCHES "^89504e47" OR NOT header MATCHES "${hex_size}${hex_size}$")
    message(FATAL_ERROR "the ${size}x${size} icon is not a PNG of that size: ${header}")
  endif()
endforeach()

file(GLOB metainfo "${share}/metainfo/*.metainfo.xml")
list(LENGTH metainfo count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one AppStream file, found: ${metainfo}")
endif()
file(READ "${metainfo}" text)
foreach(part "<project_license>MIT</project_license>" "<content_rating type=\"oars-1.1\">"
        "<launchable type=\"desktop-id\">capitolium.desktop</launchable>" "<screenshot type=\"default\">")
  string(FIND "${text}" "${part}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "AppStream data without ${part}")
  endif()
endforeach()
execute_process(COMMAND ${found_appstreamcli} validate-tree --no-net --strict "${ROOT}"
                RESULT_VARIABLE result OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "appstreamcli validate-tree:\n${said}")
endif()
execute_process(COMMAND ${found_appstreamcli} validate --no-net --strict "${metainfo}"
                RESULT_VARIABLE result OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "appstreamcli validate:\n${said}")
endif()
file(REMOVE_RECURSE "${ROOT}")
message(STATUS "desktop entries, icons and AppStream data are valid")
