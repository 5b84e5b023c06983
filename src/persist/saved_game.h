// SPDX-License-Identifier: MIT
#pragma once

namespace cap {

// Writes CAPI.DAT and ASSET.DAT, clears the screen and ends the program.
[[noreturn]] void save_game();
// Reads both files over the new-game values; a bad file is a run error.
void load_game();

} // namespace cap
