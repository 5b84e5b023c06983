// SPDX-License-Identifier: MIT
#include "widgets/any_key.h"

#include "console/keyboard.h"
#include "console/screen.h"
#include "widgets/game_exit.h"

namespace cap {

// Shows a prompt, puts the cursor at key_col and blocks for one key; on Esc it does not return.
void press_any_key(int row, int col, const std::string &prompt, int key_col) {
    move_cursor(row, col);
    write_text(prompt);
    move_cursor(row, key_col);
    if (is_escape(wait_for_key())) quit_on_escape();
}

} // namespace cap
