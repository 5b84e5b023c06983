// SPDX-License-Identifier: MIT
#include "widgets/monitor_colours.h"

#include "console/screen.h"
#include "state/game_state.h"

namespace cap {

// Chooses between colour and monochrome sets by gs.colour_monitor, where every value but exactly 1
// means monochrome.
bool on_colour_monitor() {
    return gs.colour_monitor == 1;
}

void set_monitor_colors(Colours colour, Colours mono) {
    const Colours &c = on_colour_monitor() ? colour : mono;
    set_colors(c.fg, c.bg, c.border);
}

} // namespace cap
