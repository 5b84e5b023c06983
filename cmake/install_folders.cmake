# SPDX-License-Identifier: MIT
# The folders an install makes, recorded before any file goes in (in
# install_folders.txt beside install_manifest.txt, deepest first), so that an
# uninstall takes them away again and no folder that was there before:
#   xargs rm -f < build/install_manifest.txt && xargs -r rmdir < build/install_folders.txt
# Included before the first install rule. A package's staging (DESTDIR) is not
# recorded.
install(CODE [[
  if("$ENV{DESTDIR}" STREQUAL "")
    file(READ "${CMAKE_CURRENT_LIST_FILE}" rules)
    string(REGEX MATCHALL "file\\(INSTALL DESTINATION \"[^\"]+\"" destinations "${rules}")
    set(folders "")
    set(list_file "${CMAKE_CURRENT_LIST_DIR}/install_folders.txt")
    # Folders an earlier install made stay recorded while they are there.
    if(EXISTS "${list_file}")
      file(STRINGS "${list_file}" earlier)
      foreach(folder IN LISTS earlier)
        if(IS_DIRECTORY "${folder}")
          list(APPEND folders "${folder}")
        endif()
      endforeach()
    endif()
    foreach(rule IN LISTS destinations)
      string(REGEX REPLACE "^file\\(INSTALL DESTINATION \"([^\"]+)\"$" "\\1" folder "${rule}")
      string(REPLACE "\${CMAKE_INSTALL_PREFIX}" "${CMAKE_INSTALL_PREFIX}" folder "${folder}")
      while(NOT EXISTS "${folder}")
        list(APPEND folders "${folder}")
        get_filename_component(folder "${folder}" DIRECTORY)
      endwhile()
    endforeach()
    list(REMOVE_DUPLICATES folders)
    list(SORT folders ORDER DESCENDING)
    list(JOIN folders "\n" text)
    if(NOT text STREQUAL "")
      string(APPEND text "\n")
    endif()
    file(WRITE "${list_file}" "${text}")
  endif()
]])
