// SPDX-License-Identifier: MIT
#include "invest/offer_colours.h"

#include "widgets/monitor_colours.h"

namespace cap {

// Gives each kind of offer text its pair of colour settings, colour monitor first, monochrome
// second, through set_monitor_colors.
void set_normal_colours() {
    set_monitor_colors({15, 1, 1}, {7, 0});
}

void set_bought_label_colours() {
    set_monitor_colors({15, 4, 1}, {0, 7});
}

void set_risk_line_colours() {
    set_monitor_colors({11, 1, 1}, {0, 7});
}

} // namespace cap
