#include "invest/offer_colours.h"

#include "console/screen.h"
#include "state/game_state.h"

namespace cap {

void set_normal_colours() {
    if (gs.colour_monitor == 1)
        set_colors(15, 1, 1);
    else
        set_colors(7, 0);
}

void set_bought_label_colours() {
    if (gs.colour_monitor == 1)
        set_colors(15, 4, 1);
    else
        set_colors(0, 7);
}

void set_risk_line_colours() {
    if (gs.colour_monitor == 1)
        set_colors(11, 1, 1);
    else
        set_colors(0, 7);
}

} // namespace cap
