// SPDX-License-Identifier: MIT
// The sell question and the item-number prompt that end every review.
#include "portfolio/sell_question.h"

#include <cmath>
#include <string>

#include "console/number_text.h"
#include "console/screen.h"
#include "console/sound.h"
#include "economy/cash_shortfall.h"
#include "portfolio/sell_holding.h"
#include "state/game_state.h"
#include "widgets/entry_field.h"

namespace cap {

namespace {

// Runs the selling dialogue on the prompt row as one loop with two steps, the sell question and
// the item number. Both entry points start the same loop and differ only in its first step. It
// returns Declined after a "no" with cash not negative, or Sold after a single holding has gone
// through sell_holding.
constexpr int kPromptRow = 22;
constexpr int kPromptCol = 28;
constexpr float kCancel = 99;

enum class Step { SellQuestion, ItemNumber };

void clear_prompt(int blanks) {
    move_cursor(kPromptRow, kPromptCol);
    write_line(std::string(blanks, ' '));
}

void show_prompt(const std::string &text) {
    move_cursor(kPromptRow, kPromptCol);
    write_line(text);
}

// One question leads to the other and back (99 cancels), so both are steps of
// one loop rather than calls into each other.
SellOutcome sale_dialogue(Step step) {
    for (;;) {
        if (step == Step::SellQuestion) {
            clear_prompt(47);
            // Tested whenever the question comes up, so also after a 99 from the item prompt.
            if (gs.net_worth < 0) bankruptcy();
            show_prompt("SELL AN INVESTMENT (Y/N) ?");
            const std::string answer = read_entry(Entry::SellQuestion);
            if (answer.empty()) {
                beep();
                continue;
            }
            if (is_no(answer)) {
                cash_shortfall_check();
                // Cash is read after the shortfall check; while it is negative, "no" cannot leave
                // the dialogue.
                if (gs.cash >= 0) return SellOutcome::Declined;
                continue;
            }
            // An answer neither yes nor no keeps the step, so the question returns without a beep.
            if (is_yes(answer)) step = Step::ItemNumber;
            continue;
        }

        clear_prompt(51);
        show_prompt("ENTER ITEM NUMBER                            ");
        const std::string answer = read_entry(Entry::ItemNumber);
        // Rounds to the nearest whole number: 2.4 gives 2, 2.5 gives 3.
        const float k = std::floor(static_cast<float>(text_to_number(answer)) + 0.5f);
        if (k == kCancel) {
            step = Step::SellQuestion;
            continue;
        }
        // sell_holding loads slot k without a range check of its own.
        if (k <= 0 || k > gs.slot_count) {
            beep();
            continue;
        }
        sell_holding(static_cast<int>(k));
        return SellOutcome::Sold;
    }
}

} // namespace

SellOutcome sell_question() {
    return sale_dialogue(Step::SellQuestion);
}

SellOutcome item_number_prompt() {
    return sale_dialogue(Step::ItemNumber);
}

} // namespace cap
