// SPDX-License-Identifier: MIT
// zlib, loaded from its shared library the first time the window unpacks its
// font or its icon (or packs a screenshot). The terminal never needs it: linked in, it would be
// loaded and bound at every start, before the title.
#pragma once
#include <zlib.h>

namespace cap {

// The zlib functions the window calls, found in the loaded library.
struct ZlibFunctions {
    decltype(&::gzdopen) gzdopen;
    decltype(&::gzread) gzread;
    decltype(&::gzerror) gzerror;
    decltype(&::gzclose) gzclose;
    decltype(&::uncompress) uncompress;
    decltype(&::compress2) compress2;
    decltype(&::compressBound) compressBound;
    decltype(&::crc32) crc32;
};

// Loaded once and never unloaded; nullptr when the library or one of these
// functions cannot be found.
const ZlibFunctions *zlib_functions();

// The library's name, for messages.
inline constexpr const char *kZlibLibrary = "libz.so.1";

} // namespace cap
