// SPDX-License-Identifier: MIT
// The first two screens: the title with its "$" banner, and the rules with the
// continue question.
#pragma once

namespace cap {

// Resets every game variable, draws the title in light green on black and
// waits for a key (Esc ends the program).
void show_title_screen();

// Draws the rules and asks whether to continue the last game: true for "Y" or
// "y"; any other key resets every game variable and gives false. Esc ends the
// program.
bool show_rules_and_ask_continue();

} // namespace cap
