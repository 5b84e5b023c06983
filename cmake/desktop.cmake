# SPDX-License-Identifier: MIT
# What a desktop shows of the game: the icon in the hicolor theme (the
# drawing, and pictures of it at the sizes menus use) and the AppStream data of
# software centres.
install(FILES data/icons/capitolium.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
find_program(RSVG_CONVERT rsvg-convert)
if(RSVG_CONVERT)
  set(icon_pictures)
  foreach(size 48 64 128)
    set(picture ${CMAKE_CURRENT_BINARY_DIR}/icons/${size}x${size}/capitolium.png)
    add_custom_command(OUTPUT ${picture}
                       COMMAND ${CMAKE_COMMAND} -E make_directory icons/${size}x${size}
                       COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${picture}
                               ${CMAKE_CURRENT_SOURCE_DIR}/data/icons/capitolium.svg
                       DEPENDS data/icons/capitolium.svg)
    install(FILES ${picture} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    list(APPEND icon_pictures ${picture})
  endforeach()
  add_custom_target(icons ALL DEPENDS ${icon_pictures})
else()
  message(STATUS "rsvg-convert not found (Debian: librsvg2-bin): only the scalable icon is installed")
endif()

# The AppStream identifier stays the same from release to release; the web
# addresses are where the project publishes its page and the screenshot
# (docs/year-menu.png).
set(CAPITOLIUM_APPSTREAM_ID "org.example.capitolium" CACHE STRING "AppStream identifier of the game")
set(CAPITOLIUM_HOMEPAGE "https://capitolium.example.org" CACHE STRING "The game's web page")
set(CAPITOLIUM_SCREENSHOT_URL "${CAPITOLIUM_HOMEPAGE}/screenshots/year-menu.png"
    CACHE STRING "Where the screenshot docs/year-menu.png is published")
configure_file(data/capitolium.metainfo.xml.in ${CAPITOLIUM_APPSTREAM_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${CAPITOLIUM_APPSTREAM_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
