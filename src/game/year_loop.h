// SPDX-License-Identifier: MIT
#pragma once

namespace cap {

// Where a game starts: at the year end (a continued game), or at the year menu
// (a new game, which has had no year end yet).
enum class LoopEntry { Top, YearMenu };

// The years of one game in their fixed order (year end, climate, close of the
// year, main screen, review, year menu, FORTUNET); never returns: the game
// ends through the final summary, bankruptcy, Esc or a save.
[[noreturn]] void run_year_loop(LoopEntry entry);

} // namespace cap
