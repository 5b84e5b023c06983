// SPDX-License-Identifier: MIT
#pragma once

namespace cap {

// Reads the command line, goes to the folder of the game's files, picks the
// front-end once and runs the program in it. Returns the exit status.
int launch(int argc, const char *const *argv);

} // namespace cap
