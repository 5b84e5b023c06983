// SPDX-License-Identifier: MIT
// Carried-game files: whatever the bytes, the check refuses them with a cause
// or gives files that pack again into exactly those bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_common.h"
#include "persist/carried_game.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    std::vector<cap::FileContents> files;
    std::string cause;
    if (!cap::unpack_carried_game(bytes, files, cause)) {
        FUZZ_CHECK(!cause.empty() && files.empty(), bytes);
        return 0;
    }
    FUZZ_CHECK(!files.empty() && files.size() <= 3, bytes);
    FUZZ_CHECK(cap::pack_carried_game(files) == bytes, bytes);
    return 0;
}
