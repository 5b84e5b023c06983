// SPDX-License-Identifier: MIT
// Start-up: title, rules, the continue question, new-game set-up, the monitor question.
#pragma once

namespace cap {

// Runs start-up from the title screen and hands over to the year loop; leaves
// only through EndProgram or NewGame.
[[noreturn]] void start_program();

// The title screen with its "$" banner (steps 1-6).
void show_title_screen();
// The rules screen and the continue question; true when "Y" or "y".
bool show_rules_and_ask_continue();
// The new-game values of every variable.
void set_new_game_values();
// The grey monitor box and its question; sets monitor_choice and colour_monitor.
void ask_monitor_type();

} // namespace cap
