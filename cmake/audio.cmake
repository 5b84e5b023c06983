# SPDX-License-Identifier: MIT
# The speaker: SDL2's audio subsystem, loaded at run time (Debian: libsdl2-2.0-0)
# and only when the machine may have a sound device, so that the game starts
# without SDL's libraries and runs, silently but in time, where SDL is missing.
target_link_libraries(capitolium_frontend PUBLIC ${CMAKE_DL_LIBS})

# The headers of the libraries loaded at run time are only read, where installed, to
# check the game's own declarations of their types and functions against them.
find_package(PkgConfig QUIET)
function(check_declarations module source definition)
  if(PKG_CONFIG_FOUND)
    pkg_check_modules(${module}_HEADERS QUIET ${module})
  endif()
  if(${module}_HEADERS_FOUND)
    set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/${source} APPEND PROPERTY
                 INCLUDE_DIRECTORIES ${${module}_HEADERS_INCLUDE_DIRS})
    set_property(SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/${source} APPEND PROPERTY
                 COMPILE_DEFINITIONS ${definition})
  else()
    message(STATUS "${module} headers not found: ${source}'s declarations are not checked at build time")
  endif()
endfunction()
# SDL's (Debian: libsdl2-dev) for the speaker's loader, libpulse's (libpulse-dev) for the beeper.
check_declarations(sdl2 src/frontend/audio/sdl_loader.cpp CAPITOLIUM_SDL_HEADERS)
check_declarations(libpulse src/frontend/audio/server_beeper.cpp CAPITOLIUM_PULSE_HEADERS)
