# SPDX-License-Identifier: MIT
# Writes the bytes of the file IN as the C++ array kConsoleFont in OUT:
#   cmake -DIN=font.psf -DOUT=font_data.cpp -P embed_bytes.cmake
file(READ "${IN}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUT}" "// Made at build time from ${IN}.
#include \"frontend/web/font_data.h\"

namespace cap {

const std::uint8_t kConsoleFont[] = {
    ${bytes}
};
const std::size_t kConsoleFontSize = ${size};

} // namespace cap
")
