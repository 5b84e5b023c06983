// SPDX-License-Identifier: MIT
// The two net-worth milestones.
#pragma once

namespace cap {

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
