// SPDX-License-Identifier: MIT
// The player's locale, for the front-ends that write to a terminal.
#pragma once

namespace cap {

// Takes the player's locale for characters only: numbers on screen and in the
// saved files always have a decimal point, never a comma. True when the
// terminal's characters are UTF-8.
bool take_players_locale();

} // namespace cap
