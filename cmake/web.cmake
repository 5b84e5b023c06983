# SPDX-License-Identifier: MIT
# The web page: the same game core compiled to WebAssembly by Emscripten, with
# the page's front-end (src/frontend/web) in place of the terminal. Configured
# by scripts/web.sh; the page and the files it loads land in CAPITOLIUM_WEB_OUT.
set(CAPITOLIUM_FONT /usr/share/consolefonts/default8x16.psf.gz CACHE FILEPATH
    "The console font (a gzipped PSF of 8x16 glyphs) compiled into the page")
set(CAPITOLIUM_FONT_LICENSE /usr/share/doc/console-data/copyright /usr/share/common-licenses/GPL-2
    CACHE STRING "The terms of that font (files joined), put beside the page")
set(CAPITOLIUM_WEB_OUT ${CMAKE_BINARY_DIR}/page CACHE PATH "Where the page is put together")
option(CAPITOLIUM_WEB_TEST_HOOKS "Let tests read the page's screen model and files" OFF)

set(WEB_DIR ${CMAKE_SOURCE_DIR}/src/frontend/web)
# The game throws to leave a game (the one outer loop catches it); the
# compatibility header fills a gap of this Emscripten's C++ library.
target_compile_options(capitolium_core PUBLIC -fexceptions
                       "SHELL:-include ${WEB_DIR}/libcxx_compat.h")

find_program(GZIP gzip REQUIRED)
add_custom_command(OUTPUT font_data.cpp
                   COMMAND ${GZIP} -dc ${CAPITOLIUM_FONT} > font.psf
                   COMMAND ${CMAKE_COMMAND} -DIN=font.psf -DOUT=font_data.cpp
                           -P ${CMAKE_SOURCE_DIR}/cmake/embed_bytes.cmake
                   DEPENDS ${CAPITOLIUM_FONT} ${CMAKE_SOURCE_DIR}/cmake/embed_bytes.cmake)

file(GLOB WEB_SOURCES CONFIGURE_DEPENDS ${WEB_DIR}/*.cpp)
add_executable(capitolium_web ${WEB_SOURCES} ${CMAKE_CURRENT_BINARY_DIR}/font_data.cpp)
target_link_libraries(capitolium_web PRIVATE capitolium_core)
target_compile_definitions(capitolium_web PRIVATE CAPITOLIUM_VERSION="${PROJECT_VERSION}")
set_target_properties(capitolium_web PROPERTIES
    OUTPUT_NAME capitolium SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${CAPITOLIUM_WEB_OUT}
    LINK_DEPENDS "${WEB_DIR}/page.js;${WEB_DIR}/narration.js;${WEB_DIR}/travel.js;${WEB_DIR}/test_hooks.js")
target_link_options(capitolium_web PRIVATE
    -fexceptions -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH -sINITIAL_MEMORY=16MB -sEXIT_RUNTIME=0
    -sEXPORTED_RUNTIME_METHODS=UTF8ToString,stringToUTF8
    "SHELL:--pre-js ${WEB_DIR}/page.js" "SHELL:--pre-js ${WEB_DIR}/narration.js"
    "SHELL:--pre-js ${WEB_DIR}/travel.js")
if(CAPITOLIUM_WEB_TEST_HOOKS)
    target_compile_definitions(capitolium_web PRIVATE CAPITOLIUM_WEB_TEST_HOOKS)
    target_link_options(capitolium_web PRIVATE "SHELL:--pre-js ${WEB_DIR}/test_hooks.js")
endif()

# The app's icons from the game's one picture (a maskable one too), the
# screenshots of its install dialog (the README's pictures); the page's files
# named with the build's version.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(WEB_ICON ${CMAKE_SOURCE_DIR}/data/icons/capitolium.svg)
add_custom_command(TARGET capitolium_web POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${WEB_ICON} ${CAPITOLIUM_WEB_OUT}/icon.svg
    COMMAND ${RSVG_CONVERT} -w 192 -h 192 ${WEB_ICON} -o ${CAPITOLIUM_WEB_OUT}/icon-192.png
    COMMAND ${RSVG_CONVERT} -w 512 -h 512 ${WEB_ICON} -o ${CAPITOLIUM_WEB_OUT}/icon-512.png
    COMMAND ${CMAKE_COMMAND} -DIN=${WEB_ICON} -DOUT=icon-maskable.svg
            -P ${CMAKE_SOURCE_DIR}/cmake/web_maskable.cmake
    COMMAND ${RSVG_CONVERT} -w 512 -h 512 icon-maskable.svg -o ${CAPITOLIUM_WEB_OUT}/icon-maskable-512.png
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/docs/web-page.png
            ${CAPITOLIUM_WEB_OUT}/screenshot-wide.png
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/docs/web-page-phone.png
            ${CAPITOLIUM_WEB_OUT}/screenshot-narrow.png
    COMMAND ${CMAKE_COMMAND} -E cat ${CAPITOLIUM_FONT_LICENSE} > ${CAPITOLIUM_WEB_OUT}/FONT-LICENSE.txt
    COMMAND ${CMAKE_COMMAND} -DSRC=${WEB_DIR} -DOUT=${CAPITOLIUM_WEB_OUT}
            -P ${CMAKE_SOURCE_DIR}/cmake/web_stamp.cmake)
set_property(TARGET capitolium_web APPEND PROPERTY LINK_DEPENDS
             "${WEB_DIR}/index.html;${WEB_DIR}/sw.js;${WEB_DIR}/manifest.webmanifest")
