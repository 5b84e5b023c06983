// SPDX-License-Identifier: MIT
// The high-score table: the file SCARE in the current folder, ten records of
// 128 bytes, best first.
#pragma once

namespace cap {

// At the end of a completed game: reads SCARE (a damaged one is set aside as
// SCARE.damaged and a new table started), and when the final net worth beats
// an entry shows "HIGH SCORE !", reads three initials and writes the table
// back under the folder's lock. Returns to the final summary; Esc at the
// initials ends the program. A write that fails is reported on the screen,
// and its key goes straight on to the table (show_high_scores).
void enter_high_score();

// Reads SCARE as enter_high_score does and shows the table, with a report of
// a damaged file above it; a key starts a new game from the title screen, Esc
// ends the program. Writes nothing but the setting aside of a damaged file.
[[noreturn]] void show_high_scores();

} // namespace cap
