// SPDX-License-Identifier: MIT
// The game for a screen reader or a braille display: the narration written as
// lines to standard output, keys read from standard input. Nothing is drawn by
// position, so any terminal of any size, TERM=dumb and a pipe all serve.
#pragma once

namespace cap {

// Runs the game and returns the exit status. verbatim: the narration keeps
// the screen's own words (its abbreviations, its figures as shown).
int run_with_screen_reader(bool verbatim = false);

} // namespace cap
