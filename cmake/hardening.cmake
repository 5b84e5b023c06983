# SPDX-License-Identifier: MIT
# The hardening Debian builds its packages with: position-independent code,
# stack protection, fortified library calls (these need an optimised build)
# and a relocation table made read-only once it is resolved (relro). Not
# "bindnow", as dpkg-buildflags leaves it out by default: it would have the
# loader bind all the program's calls into the shared libraries before the
# title (161 symbols looked up) instead of each at its first call. The
# sanitizer and fuzz builds go without: they instrument the same calls
# themselves.
option(CAPITOLIUM_HARDENING "Build with the hardening flags of Debian's packages" ON)
if(CAPITOLIUM_HARDENING AND NOT CAPITOLIUM_SANITIZE AND NOT CAPITOLIUM_FUZZ)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  include(CheckPIESupported)
  check_pie_supported()
  add_compile_options(-fstack-protector-strong
                      "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
  add_link_options(-Wl,-z,relro)
endif()
