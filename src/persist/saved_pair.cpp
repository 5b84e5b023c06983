// SPDX-License-Identifier: MIT
#include "persist/saved_pair.h"

#include <algorithm>
#include <cmath>

#include "persist/csv_reader.h"
#include "state/asset_slots.h"
#include "state/game_state.h"

namespace cap {

namespace {

constexpr int kLine1Items = 15;
constexpr int kHistoryYears = 20;
constexpr int kSavedSlots = 62;
// The fields of a slot on its five lines.
constexpr int kSlotLines[5][2] = {{0, 4}, {4, 8}, {8, 12}, {12, 16}, {16, 17}};

// The longest texts the game itself writes there.
constexpr std::size_t kMaxClimateText = 15;
constexpr std::size_t kMaxRateText = 5;
constexpr std::size_t kMaxSlotText = 20;

// Fields of a slot that hold numbers (all but the name and the reserved text).
bool is_number_field(int field) {
    return field != kName && field != kReservedText;
}

// Line 1 of the game file, then one history number a line.
std::vector<std::vector<ItemKind>> game_file_layout() {
    using K = ItemKind;
    std::vector<std::vector<ItemKind>> lines = {
        {K::Number, K::Number, K::Number, K::Number, K::Number, K::Number, K::Number, K::Text,
         K::Number, K::Text, K::Text, K::Text, K::Number, K::Number, K::Number}};
    lines.resize(1 + kHistoryYears, {K::Number});
    return lines;
}

// Five lines a slot; every item quoted, the numbers as the table holds them.
std::vector<std::vector<ItemKind>> asset_file_layout() {
    std::vector<std::vector<ItemKind>> lines;
    for (int k = 1; k <= kSavedSlots; ++k)
        for (const auto &range : kSlotLines) {
            std::vector<ItemKind> line;
            for (int f = range[0]; f < range[1]; ++f)
                line.push_back(is_number_field(f) ? ItemKind::NumberText : ItemKind::Text);
            lines.push_back(line);
        }
    return lines;
}

bool is_whole(float value) {
    return std::floor(value) == value;
}

// Far below the largest single-precision number: sums of all 62 holdings and
// their products with a rate or a percentage stay finite.
constexpr double kLargestReached = 1e30;

bool fits(double value) {
    return std::isfinite(value) && std::fabs(value) <= kLargestReached;
}

// A real-estate loan's balance at each year end left, as the year end
// computes it (single precision, as the game does).
bool loan_fits(const std::array<float, kSlotFields> &f, float year) {
    const float term = f[kLoanTerm] == 0 ? 1 : f[kLoanTerm];
    const float i = f[kLoanRate];
    const float principal = f[kPricePaid] - f[kDownPayment];
    for (float next = year + 1; next <= kHistoryYears + 1; ++next) {
        const float elapsed = next - f[kYearBought];
        if (elapsed > term) return true; // paid off from here on
        const float growth = std::pow(1 + i, term);
        const float instalment = principal / ((1 - 1 / growth) / i);
        float balance = principal;
        int n = 0;
        do balance = balance - (instalment - balance * i);
        while (++n < elapsed);
        if (!fits(balance) || !fits(instalment)) return false;
    }
    return true;
}

// A holding whose figures cannot be played: a category outside the balance
// sheet's three, a bond whose yield divides by a price of 0, a loan the year
// end cannot compute, or a value that the year ends left in the game would
// carry beyond any single-precision sum, with the draws and climates that make
// it grow fastest (a long run of them compounds the rise and the fall).
// Figures no offer makes but that play (chances of 0, a loan of any term or
// rate that computes) load as they are.
const char *bad_holding_figure(const std::array<float, kSlotFields> &f, const std::string &name,
                               float year) {
    const float category = f[kCategory];
    if (category != 1 && category != 2 && category != 3) return "BAD CATEGORY";
    if (name == "BONDS AA" || name == "BONDS BB")
        return category == 2 && f[kPricePaid] == 0 ? "BAD PRICE" : nullptr;
    if (category == 1 && !loan_fits(f, year)) return "BAD LOAN";

    // Real estate moves by its loan term, the others by a divisor of 1 at worst.
    const double divisor = category == 1 ? (f[kLoanTerm] == 0 ? 1 : f[kLoanTerm]) : 1;
    double value = std::max(0.0, static_cast<double>(f[kMarketValue]));
    double rise = f[kRiskAp], fall = f[kRiskDep];
    for (float next = year + 1; next <= kHistoryYears + 1; ++next) {
        // The largest rise (multiplier 1.2) or fall (factor 1.2), whichever
        // leaves more; a value below 0 is carried at 0 from the next year end.
        const double up = value + 1.2 * rise * 0.01 * value / divisor;
        const double down = value - value * (fall / (100 * divisor)) * 1.2;
        if (!fits(up) || !fits(down))
            return category == 1 && std::fabs(divisor) < 1 ? "BAD LOAN TERM" : "BAD RISK";
        value = std::max({up, down, 0.0});
        if (category != 1) {
            // A run of EXPANSION years grows a rise, of DEPRESSION years a fall.
            rise = rise * 1.11 < 22 ? rise * 1.11 * 1.77 : rise * 1.11;
            fall = fall * 1.5 < 22 ? fall * 1.5 * 1.77 : fall * 1.5;
        }
    }
    return nullptr;
}

PairFault game_fault(const std::string &cause) {
    return {kGameFile, cause, false};
}

PairFault asset_fault(const std::string &cause) {
    return {kAssetFile, cause, false};
}

// The value of a slot's number text (already checked to be one).
double slot_number(const SavedPair &pair, int slot, int field) {
    float value = 0;
    number_value(pair.slots[static_cast<std::size_t>(slot - 1) * kSlotFields + field], value);
    return value;
}

bool holds_a_holding(const SavedPair &pair, int slot) {
    return !pair.slots[static_cast<std::size_t>(slot - 1) * kSlotFields + kName].empty() ||
           slot_number(pair, slot, kCategory) != 0;
}

} // namespace

std::size_t saved_file_length(std::size_t file, const std::string &bytes) {
    return lines_end(bytes, file == 0 ? game_file_layout().size() : asset_file_layout().size());
}

std::size_t game_file_limit() {
    return layout_bytes(game_file_layout().size());
}

std::size_t asset_file_limit() {
    return layout_bytes(asset_file_layout().size());
}

PairFault read_game_file(const std::string &bytes, SavedPair &pair) {
    std::vector<std::string> items;
    if (std::string cause = read_items(bytes, game_file_layout(), items); !cause.empty())
        return game_fault(cause);
    float values[kLine1Items + kHistoryYears] = {};
    const char *what[kLine1Items] = {"YEAR",       "CASH",       "REAL ESTATE", "STOCKS",
                                     "OIL",        "DEBT",       "NET WORTH",   nullptr,
                                     "CERTAINTY",  nullptr,      nullptr,       nullptr,
                                     "SLOT COUNT", "RESERVED 1", "RESERVED 2"};
    for (int i = 0; i < kLine1Items + kHistoryYears; ++i) {
        if (i < kLine1Items && what[i] == nullptr) continue;
        if (!number_value(items[i], values[i]))
            return game_fault(std::string("BAD NUMBER FOR ") +
                              (i < kLine1Items ? what[i] : "HISTORY"));
    }
    pair.year = values[0];
    pair.cash = values[1];
    pair.real_estate = values[2];
    pair.stocks_bonds = values[3];
    pair.oil_gas = values[4];
    pair.debt = values[5];
    pair.net_worth = values[6];
    pair.climate = items[7];
    pair.forecast_certainty = values[8];
    pair.prime_rate_text = items[9];
    pair.money_market_text = items[10];
    pair.monitor_choice = items[11];
    pair.slot_count = values[12];
    pair.reserved1 = values[13];
    for (int n = 1; n <= kHistoryYears; ++n) pair.history[n] = values[kLine1Items + n - 1];
    // The year and the slot count index tables of the game.
    if (pair.year < 1 || pair.year > kHistoryYears || !is_whole(pair.year))
        return game_fault("BAD YEAR");
    if (pair.slot_count < 0 || pair.slot_count > kSavedSlots || !is_whole(pair.slot_count))
        return game_fault("BAD SLOT COUNT");
    // Texts the status line shows: longer ones than the game writes would run
    // off the last row.
    if (pair.climate.size() > kMaxClimateText) return game_fault("BAD CLIMATE");
    if (pair.prime_rate_text.size() > kMaxRateText || pair.money_market_text.size() > kMaxRateText)
        return game_fault("BAD RATE");
    return {};
}

PairFault read_asset_file(const std::string &bytes, SavedPair &pair) {
    if (std::string cause = read_items(bytes, asset_file_layout(), pair.slots); !cause.empty())
        return asset_fault(cause);
    for (std::size_t i = 0; i < pair.slots.size(); ++i) {
        const int field = static_cast<int>(i % kSlotFields);
        const std::string what = "SLOT " + std::to_string(i / kSlotFields + 1);
        float value = 0;
        if (field != kReservedText && pair.slots[i].size() > kMaxSlotText)
            return asset_fault("TEXT TOO LONG IN " + what);
        if (is_number_field(field) && !number_value(pair.slots[i], value))
            return asset_fault("BAD NUMBER FOR " + what);
    }
    // The holdings are slots 1 to the slot count, and only those.
    const int count = static_cast<int>(pair.slot_count);
    int holdings = 0;
    bool in_order = true;
    for (int k = 1; k <= kSavedSlots; ++k) {
        if (!holds_a_holding(pair, k)) continue;
        ++holdings;
        in_order = in_order && k <= count;
    }
    if (holdings != count || !in_order)
        return {kAssetFile,
                "SLOT COUNT " + std::to_string(count) + " IN " + kGameFile + " BUT " +
                    std::to_string(holdings) + " HOLDINGS",
                true};
    for (int k = 1; k <= count; ++k) {
        const std::string what = "SLOT " + std::to_string(k);
        std::array<float, kSlotFields> figures{};
        for (int f = 0; f < kSlotFields; ++f)
            if (is_number_field(f)) figures[f] = static_cast<float>(slot_number(pair, k, f));
        // A holding's year of purchase bounds the repayments counted at a year end.
        if (figures[kYearBought] < 0 || figures[kYearBought] > kHistoryYears)
            return asset_fault("BAD YEAR BOUGHT IN " + what);
        const std::string &name = pair.slots[static_cast<std::size_t>(k - 1) * kSlotFields + kName];
        if (const char *bad = bad_holding_figure(figures, name, pair.year))
            return asset_fault(std::string(bad) + " IN " + what);
    }
    return {};
}

PairFault check_pair(const SavedPair &pair) {
    double sums[4] = {}, debts = 0, held = 0;
    for (int k = 1; k <= static_cast<int>(pair.slot_count); ++k) {
        const double value = slot_number(pair, k, kMarketValue);
        sums[static_cast<int>(slot_number(pair, k, kCategory))] += value;
        debts += slot_number(pair, k, kDebtOwed);
        held += std::fabs(value);
    }
    const double totals[4] = {0, pair.real_estate, pair.stocks_bonds, pair.oil_gas};
    const double largest =
        std::max({held, std::fabs(totals[1]) + std::fabs(totals[2]) + std::fabs(totals[3]),
                  std::fabs(static_cast<double>(pair.cash)), std::fabs(debts),
                  std::fabs(static_cast<double>(pair.debt)),
                  std::fabs(static_cast<double>(pair.net_worth))});
    const double allowed = 1 + largest / 8192;
    const char *names[4] = {"", "REAL ESTATE", "STOCKS", "OIL"};
    for (int c = 1; c <= 3; ++c)
        if (std::fabs(totals[c] - sums[c]) > allowed)
            return {kGameFile, std::string(names[c]) + " TOTAL IS NOT THAT OF " + kAssetFile, true};
    if (std::fabs(pair.debt - debts) > allowed)
        return {kGameFile, "DEBT IS NOT THAT OF " + kAssetFile, true};
    return {};
}

PairFault read_saved_pair(const std::string &game_bytes, const std::string &asset_bytes,
                          SavedPair &pair) {
    PairFault fault = read_game_file(game_bytes, pair);
    if (fault.cause.empty()) fault = read_asset_file(asset_bytes, pair);
    if (fault.cause.empty()) fault = check_pair(pair);
    return fault;
}

} // namespace cap
