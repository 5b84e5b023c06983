// SPDX-License-Identifier: MIT
// The console font compiled into the page (a PSF file, decompressed at build time).
#pragma once
#include <cstddef>
#include <cstdint>

namespace cap {

extern const std::uint8_t kConsoleFont[];
extern const std::size_t kConsoleFontSize;

} // namespace cap
