// SPDX-License-Identifier: MIT
// Colours by the player's monitor: most screens pick one pair of colours for
// a colour monitor and another for a monochrome one.
#pragma once

namespace cap {

struct Colours {
    int fg;
    int bg;
    int border = -1; // -1: the border stays as it is
};

// Reads gs.colour_monitor (the player's answer at start-up).
bool on_colour_monitor();

// `colour` on a colour monitor, `mono` on a monochrome one.
void set_monitor_colors(Colours colour, Colours mono);

} // namespace cap
