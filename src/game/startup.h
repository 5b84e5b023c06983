// SPDX-License-Identifier: MIT
// Start-up: new-game set-up, the saved game when asked for, the monitor question.
#pragma once

namespace cap {

// Runs start-up from the title screen and hands over to the year loop; leaves
// only through EndProgram or NewGame.
[[noreturn]] void start_program();

// Writes the new-game values of year, climate, rates, cash, savings, net worth
// and the sheet rows into gs; the rest keeps its reset values.
void set_new_game_values();

// The grey monitor box and its question; waits for "1" or "2" (every other key
// is ignored, Esc too) and sets gs.monitor_choice, and gs.colour_monitor for "2".
void ask_monitor_type();

} // namespace cap
