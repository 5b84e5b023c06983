# SPDX-License-Identifier: MIT
# The window: SDL2's video, loaded at run time as the speaker's audio is, and the
# console font and the icon unpacked by zlib, loaded at run time too (its header
# from Debian's zlib1g-dev).
find_package(ZLIB REQUIRED)
target_include_directories(capitolium_frontend PRIVATE ${ZLIB_INCLUDE_DIRS})
target_link_libraries(capitolium_frontend PUBLIC ${CMAKE_DL_LIBS})

# SDL's headers, where installed, check the window's own declarations of SDL's
# types, constants and functions (check_declarations, in audio.cmake).
check_declarations(sdl2 src/frontend/window/sdl_video.cpp CAPITOLIUM_SDL_HEADERS)
check_declarations(sdl2 src/frontend/window/window_keys.cpp CAPITOLIUM_SDL_HEADERS)

# The window's frame log and state file (CAPITOLIUM_WINDOW_LOG, _STATE) serve the
# window's tests and its benchmark only: scripts/test.sh turns them on, the
# package and a plain build never have them.
option(CAPITOLIUM_WINDOW_TEST_OUTPUTS "Build the window's frame log and state file for its tests" OFF)
if(CAPITOLIUM_WINDOW_TEST_OUTPUTS)
  target_sources(capitolium_frontend PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src/frontend/window/window_test_outputs.cpp)
else()
  target_sources(capitolium_frontend PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src/frontend/window/window_test_outputs_off.cpp)
endif()
