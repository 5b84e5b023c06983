// SPDX-License-Identifier: MIT
// The investment review: the holdings listed seven to a page below the main
// screen, ending with the sell question.
#include "portfolio/review.h"

#include <string>

#include "console/screen.h"
#include "economy/cash_shortfall.h"
#include "economy/milestones.h"
#include "portfolio/holding_line.h"
#include "portfolio/sell_question.h"
#include "state/game_state.h"
#include "widgets/any_key.h"
#include "widgets/entry_field.h"
#include "widgets/main_screen.h"

namespace cap {

namespace {

constexpr int kLinesPerPage = 7;
constexpr int kPromptRow = 22;
constexpr int kPromptCol = 28;

// Where the listing stands; all of it restarts with every pass of the review.
struct ReviewCursor {
    float item = 0;
    float page_end = 0;
    float page_number = 1;
    int line_row = 6;
};

void draw_column_header(ReviewCursor &cur) {
    draw_review_headings();
    cur.line_row = 6;
    cur.page_end += kLinesPerPage;
    cur.page_number += 1;
}

// Nothing to list: the player only presses a key.
void wait_without_holdings() {
    press_any_key(kPromptRow, kPromptCol, "PRESS ANY KEY TO CONTINUE");
}

// The pages of one pass, from page 1; ends in the sale dialogue.
SellOutcome list_holdings() {
    ReviewCursor cur;
    draw_column_header(cur);
    for (;;) {
        cur.item += 1;
        cur.line_row += 2;
        list_holding(static_cast<int>(cur.item), cur.line_row);
        if (cur.item >= gs.slot_count) return sell_question();
        if (cur.item != cur.page_end) continue;

        move_cursor(kPromptRow, kPromptCol);
        write_line("GO TO NEXT PAGE (Y/N)");
        const std::string answer = read_entry(Entry::NextPage);
        if (answer.empty()) return item_number_prompt();
        if (is_no(answer)) return sell_question();

        clear_screen();
        gs.sheet_label_row = 3;
        gs.sheet_value_row = 4;
        show_due_milestones();
        draw_main_screen();
        move_cursor(1, 4);
        write_text("PAGE");
        write_number_line(cur.page_number);
        draw_column_header(cur);
    }
}

} // namespace

void investment_review() {
    // A sale starts the review again from its entry; a loop, so that any number
    // of sales leaves the stack as it was.
    for (;;) {
        if (gs.net_worth < 0) bankruptcy();
        if (gs.half_million_done == 0 && gs.net_worth > 500000) half_million_screen();
        if (gs.slot_count == 0) {
            wait_without_holdings();
            return;
        }
        if (list_holdings() == SellOutcome::Declined) return;
        show_due_milestones();
        draw_main_screen();
    }
}

} // namespace cap
