// SPDX-License-Identifier: MIT
// All game variables. Numbers are single precision, also counts, years,
// flags and screen rows.
#pragma once
#include <array>
#include <string>

namespace cap {

constexpr int kSlots = 63; // slots 0 to 62; holdings in 1 to slot_count
constexpr int kSlotFields = 17;

// The working slot record: one asset slot as numbers, loaded from the table,
// computed on and stored back by whoever works on that holding.
struct SlotRecord {
    float liquidity = 0;
    std::string name;
    float year_bought = 0;
    float market_value = 0;
    float net_cash_flow = 0;
    float category = 0;
    float price_paid = 0;
    float debt_owed = 0;
    float risk_up = 0;
    float risk_ap = 0;
    float risk_dwn = 0;
    float risk_dep = 0;
    float loan_term = 0;
    float loan_rate = 0;
    float spare = 0; // read, never used
    float down_payment = 0;
};

// One yearly offer, as drawn and as shown or bought.
struct OfferRecord {
    float category = 0;
    float row = 0;
    std::string name;
    float market_value = 0;
    float price = 0;
    float down_payment = 0;
    float loan = 0;
    float net_cash_flow = 0;
    float rate_percent = 0;
    float term_years = 0;
    float risk_up = 0;
    float risk_ap = 0;
    float risk_dwn = 0;
    float risk_dep = 0;
    float year = 0;
};

struct GameState {
    float year = 0;
    float climate_phase = 0;
    float slot_count = 0;
    float forecast_certainty = 0;
    std::string climate;
    std::string money_market_text;
    float money_market_rate = 0;
    float climate_factor = 0;
    float prime_rate = 0;
    std::string prime_rate_text;
    float cash = 0;
    float annual_savings = 0;
    float net_worth = 0;
    float real_estate = 0;
    float stocks_bonds = 0;
    float oil_gas = 0;
    float debt = 0;
    float sheet_label_row = 0;
    float sheet_value_row = 0;
    std::string monitor_choice;
    float colour_monitor = 0;
    float half_million_done = 0;
    float million_done = 0;
    float chart_scale = 0;

    // Element n (1 to 20) is the net worth at the end of year n; element 0 unused.
    std::array<float, 21> net_worth_history{};

    // The asset slot table: slots[k][field] for slot k 0-62, field 0-16.
    std::array<std::array<std::string, kSlotFields>, kSlots> slots{};

    // The year menu's memory of the year's offers.
    float offers_made = 0;
    std::array<float, 4> bought{}; // positions 1 to 3
    float bought_marks_valid = 0;
    std::array<OfferRecord, 4> offer_records{}; // positions 1 to 3

    // FORTUNET: the position drawn for the previous event.
    float last_event_row = 0;
    // Year end: holdings processed so far (its row-20 marker is removed by the climate step).
    float progress_counter = 0;
    // Two numbers the saved game carries and the game never uses.
    float reserved1 = 0;
    float reserved2 = 0;
};

extern GameState gs;

// Every number 0, every text empty, the slot table cleared.
void reset_all_state();

} // namespace cap
