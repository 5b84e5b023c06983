// SPDX-License-Identifier: MIT
// The saved game: CAPI.DAT (the game state and the net-worth history) and
// ASSET.DAT (the 62 asset slots), in the current folder.
#pragma once
#include "persist/replace_files.h"

namespace cap {

// Writes CAPI.DAT and ASSET.DAT as one pair (replace_files), clears the screen
// and ends the program. A save that fails is reported on the screen, and
// returns with the screen as it was, so the player can save again or play on.
void save_game();

// Reads both files over the new-game values, holding the folder's lock while
// it reads them and finishing or undoing first a save that a killed game left
// half done. A bad file is a run error (reported on the screen; the program
// ends); a save that had to be dropped is reported and the older game loads.
void load_game();

// At start-up: finishes or undoes a save that a killed game left half done in
// the current folder. Shows a report only when it had to drop that save or
// could not repair it; reads and writes nothing else.
void repair_saved_game();

// What makes CAPI.DAT and ASSET.DAT a whole pair, for a repair of the folder
// made elsewhere (an import): both files there and belonging together, or neither.
SetRules saved_pair_rules();

} // namespace cap
