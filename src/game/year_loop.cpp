// SPDX-License-Identifier: MIT
// One loop runs every year of a game, its steps always in the same order.
#include "game/year_loop.h"
#include "economy/milestones.h"

#include "economy/climate.h"
#include "economy/year_end.h"
#include "events/fortunet.h"
#include "invest/year_menu.h"
#include "portfolio/review.h"
#include "state/game_state.h"
#include "widgets/main_screen.h"

namespace cap {

void run_year_loop(LoopEntry entry) {
    // A game in year 1 begins at the menu: no year end comes before it.
    bool from_menu = entry == LoopEntry::YearMenu;
    for (;;) {
        if (!from_menu) {
            gs.sheet_label_row = 3;
            gs.sheet_value_row = 4;
            year_end_accounts();
            advance_climate();
            close_year();
            show_due_milestones();
            draw_main_screen();
            investment_review();
        }
        from_menu = false;
        run_year_menu();
        fortunet();
    }
}

} // namespace cap
