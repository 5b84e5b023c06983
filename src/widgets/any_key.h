// SPDX-License-Identifier: MIT
// The "press any key" pause that ends many screens.
#pragma once
#include <string>

namespace cap {

// Writes the prompt at (row, col) without a line break (row 25 must not
// scroll), then waits for a key with the cursor at (row, key_col); Esc ends
// the program.
void press_any_key(int row, int col, const std::string &prompt, int key_col = 54);

} // namespace cap
