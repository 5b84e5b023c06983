// SPDX-License-Identifier: MIT
#include "invest/year_menu.h"

#include <string>

#include "console/number_text.h"
#include "console/screen.h"
#include "console/sound.h"
#include "economy/cash_shortfall.h"
#include "economy/milestones.h"
#include "invest/offer_colours.h"
#include "invest/offers.h"
#include "portfolio/review.h"
#include "state/asset_slots.h"
#include "state/game_state.h"
#include "widgets/entry_field.h"
#include "widgets/main_screen.h"

namespace cap {
namespace {

// Runs the menu of one year: it draws the sheet and the offers, then takes answers until the
// player advances. A purchase goes from the offer record through the cash check into a new slot
// and the account totals in gs, and the prompt comes back without a redraw. The review leaves the
// inner loop and comes back to a full redraw, with offers_made telling show_offers to keep the
// same offers. The bought marks in gs link the two sides: they colour the labels and block a
// second purchase.
constexpr float kLastSlot = kSlots - 1; // 62

void draw_menu() {
    gs.sheet_value_row = 2;
    // The marks are cleared only while they are flagged as not valid, so a redraw after the review
    // still knows what was bought this year.
    if (gs.bought_marks_valid == 0) gs.bought[1] = gs.bought[2] = gs.bought[3] = 0;
    gs.bought_marks_valid = 1;
    gs.sheet_label_row = 1;
    draw_header_and_sheet();
    show_offers();
    move_cursor(17, 10);
    if (gs.year < 20) {
        write_text("4. ADVANCE TO YEAR ");
        write_number_line(gs.year + 1);
    } else {
        write_line("4. ADVANCE TO FINAL SUMMARY");
    }
    move_cursor(19, 10);
    write_line("5. REVIEW EXISTING INVESTMENTS");
    move_cursor(21, 10);
    write_line("6. EXIT AND SAVE CURRENT GAME");
    describe_drawing(5, 21, {}, kMenuTopic); // heard again only where it changed
}

// An answer is refused when it names an offer already bought (or names none),
// and also when the table has no slot left for a purchase.
bool refused(const std::string &answer) {
    float value = static_cast<float>(text_to_number(answer));
    for (int k = 1; k <= 3; ++k) {
        // An offer not yet bought gives code 0, which turns away answers with the value 0; once
        // offer 2 is bought its code is 2 and "2" is refused.
        float code = gs.bought[k] != 0 ? static_cast<float>(k) : 0.0f;
        if (value == code) return true;
    }
    if (answer != "1" && answer != "2" && answer != "3" && answer != "4" && answer != "5")
        return true;
    bool purchase = answer != "4" && answer != "5";
    // buy() raises slot_count before storing, so a count of 61 still leaves slot 62 to fill, and
    // at 62 only "4" and "5" are accepted.
    return purchase && gs.slot_count >= kLastSlot;
}

void store_holding(const OfferRecord &offer) {
    SlotRecord s;
    s.liquidity = 93;
    s.name = offer.name;
    s.year_bought = offer.year;
    s.market_value = offer.market_value;
    s.net_cash_flow = offer.net_cash_flow;
    s.category = offer.category;
    s.price_paid = offer.price;
    s.debt_owed = offer.loan;
    s.risk_up = offer.risk_up;
    s.risk_ap = offer.risk_ap;
    s.risk_dwn = offer.risk_dwn;
    s.risk_dep = offer.risk_dep;
    s.loan_term = offer.term_years;
    // Offers hold the rate in percent, slots as a fraction: 11.8 becomes 0.118.
    s.loan_rate = offer.rate_percent / 100.0f;
    s.down_payment = offer.down_payment;
    store_slot(static_cast<int>(gs.slot_count), s);
}

void buy(int k) {
    const OfferRecord offer = load_offer(k);
    // A negative result ends the purchase before the mark, the slot or the totals are touched.
    if (purchase_check(offer) < 0) return;

    set_bought_label_colours();
    gs.bought[k] = 1;
    move_cursor(4 * k + 1, 9);
    write_line(std::string(" ").append(std::to_string(k)).append("."));
    set_normal_colours();

    // The count goes up first, because store_holding writes to the slot that slot_count names.
    gs.slot_count += 1;
    store_holding(offer);

    gs.debt += offer.loan;
    gs.cash -= offer.down_payment;
    if (offer.category == 1)
        gs.real_estate += offer.market_value;
    else if (offer.category == 2)
        gs.stocks_bonds += offer.market_value;
    else
        gs.oil_gas += offer.market_value;
    // Net worth moves by market value less price: a value of 100000 bought for 96000, with 9600
    // down and 86400 owed, adds 4000.
    gs.net_worth = gs.cash + gs.real_estate + gs.stocks_bonds + gs.oil_gas - gs.debt;
    check_invariants();

    gs.sheet_label_row = 1;
    gs.sheet_value_row = 2;
    draw_balance_sheet();
    gs.slots[static_cast<int>(gs.slot_count)][kLiquidity] = number_to_text(93);
}

} // namespace

void run_year_menu() {
    for (;;) {
        draw_menu();
        for (;;) {
            move_cursor(23, 30);
            write_line(std::string(36, ' '));
            move_cursor(23, 30);
            write_line("ENTER SELECTION ?");
            const std::string answer = read_entry(Entry::MenuChoice);
            if (refused(answer)) {
                beep();
                continue;
            }
            set_normal_colours();
            gs.sheet_label_row = 3;
            gs.sheet_value_row = 4;
            // Only "5" leaves this count above 0, which makes show_offers repeat the kept offers;
            // for other answers it goes back to 0 below, so the next year draws new ones.
            gs.offers_made += 1;
            if (answer == "5") break;
            gs.offers_made = 0;
            if (answer == "4") return;
            // refused() has let through only "1", "2" or "3" by this point, so the digit is a
            // valid offer index.
            buy(answer[0] - '0');
        }
        show_due_milestones();
        draw_main_screen();
        investment_review();
    }
}

} // namespace cap
