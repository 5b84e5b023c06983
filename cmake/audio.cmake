# SPDX-License-Identifier: MIT
# The speaker: SDL2's audio subsystem, loaded at run time (Debian: libsdl2-2.0-0)
# and only when the machine may have a sound device, so that the game starts
# without SDL's libraries and runs, silently but in time, where SDL is missing.
target_link_libraries(capitolium_frontend PUBLIC ${CMAKE_DL_LIBS})

# SDL's headers (Debian: libsdl2-dev) are only read to check the loader's own
# declarations of SDL's types and functions against them.
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(SDL2 QUIET sdl2)
endif()
if(SDL2_FOUND)
  set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/src/frontend/audio/sdl_loader.cpp APPEND PROPERTY
               INCLUDE_DIRECTORIES ${SDL2_INCLUDE_DIRS})
  set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/src/frontend/audio/sdl_loader.cpp APPEND PROPERTY
               COMPILE_DEFINITIONS CAPITOLIUM_SDL_HEADERS)
else()
  message(STATUS "SDL2 headers not found: the SDL declarations are not checked at build time")
endif()

# libpulse's headers (Debian: libpulse-dev), likewise, for the beeper's declarations.
if(PKG_CONFIG_FOUND)
  pkg_check_modules(PULSE QUIET libpulse)
endif()
if(PULSE_FOUND)
  set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/src/frontend/audio/server_beeper.cpp APPEND PROPERTY
               INCLUDE_DIRECTORIES ${PULSE_INCLUDE_DIRS})
  set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/src/frontend/audio/server_beeper.cpp APPEND PROPERTY
               COMPILE_DEFINITIONS CAPITOLIUM_PULSE_HEADERS)
else()
  message(STATUS "libpulse headers not found: the beeper's declarations are not checked at build time")
endif()

# The speaker and the loader as the tests drive them, with the hooks that set
# their devices, library and timing (CAPITOLIUM_TEST_HOOKS): never in the game
# itself. Linked ahead of capitolium_frontend, these take the place of its copies.
if(CAPITOLIUM_TESTS)
  add_library(capitolium_speaker_testing OBJECT ${CMAKE_CURRENT_SOURCE_DIR}/src/frontend/audio/audio.cpp
                                                ${CMAKE_CURRENT_SOURCE_DIR}/src/frontend/audio/sdl_loader.cpp)
  target_include_directories(capitolium_speaker_testing PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_compile_definitions(capitolium_speaker_testing PUBLIC CAPITOLIUM_TEST_HOOKS)
  target_link_libraries(capitolium_speaker_testing PUBLIC capitolium_core ${CMAKE_DL_LIBS})
endif()
