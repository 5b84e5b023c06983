#pragma once

namespace cap {

// Reads one typed answer in gs.entry_mode (1, 2, 3, 4 or 6) into gs.entry_text.
// Returns on Enter; Esc ends the program, "6" saves the game and ends it.
void read_entry();

} // namespace cap
