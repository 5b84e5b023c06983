// SPDX-License-Identifier: MIT
// The two net-worth milestones.
#pragma once

namespace cap {

// Before the main screen: the $500,000 and $1,000,000 screens when net worth
// has passed one not shown yet, each on a cleared screen. Reads net worth
// before the balance sheet truncates the accounts.
void show_due_milestones();

// The fanfare of both milestones: seven tones through the speaker.
void play_fanfare();

// The $500,000 screen: the fanfare, the congratulations and the message of
// self-employment, then a key (Esc ends the program). Sets annual_savings to
// -30000 and half_million_done; leaves the main screen's colours set.
void half_million_screen();

// The $1,000,000 screen: the fanfare and the figure in dollar signs, then a
// key (Esc ends the program). Sets half_million_done and million_done.
void million_screen();

} // namespace cap
