// SPDX-License-Identifier: MIT
#include "persist/saved_game.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "console/number_text.h"
#include "console/screen.h"
#include "persist/csv_reader.h"
#include "persist/file_access.h"
#include "persist/replace_files.h"
#include "platform/stop_guard.h"
#include "state/asset_slots.h"
#include "state/game_state.h"
#include "widgets/game_exit.h"

namespace cap {

namespace {

const std::string kGameFile = "CAPI.DAT";
const std::string kAssetFile = "ASSET.DAT";
const std::string kLineEnd = "\r\n";

constexpr int kLine1Items = 15;
constexpr int kHistoryYears = 20;
constexpr int kSavedSlots = 62;
// The fields of a slot on its five lines.
constexpr int kSlotLines[5][2] = {{0, 4}, {4, 8}, {8, 12}, {12, 16}, {16, 17}};

// The list form without its leading blank: 105000, -500, .108.
std::string number_item_text(float value) {
    std::string text = number_to_text(value);
    if (!text.empty() && text[0] == ' ') text.erase(0, 1);
    return text;
}

std::string quoted(const std::string &text) {
    return '"' + text + '"';
}

std::string game_file_text() {
    const std::vector<std::string> line1 = {
        number_item_text(gs.year),
        number_item_text(gs.cash),
        number_item_text(gs.real_estate),
        number_item_text(gs.stocks_bonds),
        number_item_text(gs.oil_gas),
        number_item_text(gs.debt),
        number_item_text(gs.net_worth),
        quoted(gs.climate),
        number_item_text(gs.forecast_certainty),
        quoted(gs.prime_rate_text),
        quoted(gs.money_market_text),
        quoted(gs.monitor_choice),
        number_item_text(gs.slot_count),
        number_item_text(gs.reserved1),
        number_item_text(gs.reserved2),
    };
    std::string text;
    for (std::size_t i = 0; i < line1.size(); ++i) text += (i ? "," : "") + line1[i];
    text += kLineEnd;
    for (int n = 1; n <= kHistoryYears; ++n)
        text += number_item_text(gs.net_worth_history[n]) + kLineEnd;
    return text;
}

std::string asset_file_text() {
    std::string text;
    for (int k = 1; k <= kSavedSlots; ++k) {
        for (const auto &range : kSlotLines) {
            for (int f = range[0]; f < range[1]; ++f) {
                if (f > range[0]) text += ',';
                text += quoted(gs.slots[k][f]);
            }
            text += kLineEnd;
        }
    }
    return text;
}

// The longest texts the game itself writes there.
constexpr std::size_t kMaxClimateText = 15;
constexpr std::size_t kMaxRateText = 5;
constexpr std::size_t kMaxSlotText = 20;

// Fields of a slot that hold numbers (all but the name and the reserved text).
bool is_number_field(int field) {
    return field != 1 && field != 16;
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
// it grow fastest (a long run of them compounds the rise and the fall). Figures no offer makes but
// that play (chances of 0, a loan of any term or rate that computes) load as they are.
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

} // namespace

namespace {

// Both files as they stood at one moment: read under the folder's lock, after
// a save that a killed game left half done has been finished or undone.
struct SavedFiles {
    InputFile game, assets;
    std::string game_cause, asset_cause;
    RepairOutcome repaired;
};

SavedFiles read_saved_files() {
    SavedFiles read;
    FolderLock lock = lock_folder_of(kGameFile);
    // A folder that cannot be locked cannot be saved in by any game either.
    if (lock.fd >= 0) read.repaired = repair_files({kGameFile, kAssetFile}, lock);
    if (!read.repaired.cause.empty()) return read;
    read.game = read_file(kGameFile, layout_bytes(game_file_layout().size()), read.game_cause);
    read.assets = read_file(kAssetFile, layout_bytes(asset_file_layout().size()), read.asset_cause);
    return read;
}

// A repair that could not be made ends the program; one that had to drop the
// new save says so and the game goes on with the old one.
void report_repair(const RepairOutcome &repaired) {
    if (!repaired.cause.empty()) run_error(repaired.file, repaired.cause);
    if (repaired.dropped)
        write_error(repaired.file, "THE LAST SAVE DID NOT FINISH WRITING IT",
                    "THE GAME SAVED BEFORE IT HAS BEEN PUT BACK.", "PRESS ANY KEY TO CONTINUE");
}

} // namespace

void repair_saved_game() {
    RepairOutcome repaired;
    {
        FolderLock lock = lock_folder_of(kGameFile);
        if (lock.fd < 0) return;
        repaired = repair_files({kGameFile, kAssetFile}, lock);
    }
    if (!repaired.cause.empty()) {
        write_error(repaired.file, repaired.cause, "THE SAVED GAME CANNOT BE CONTINUED NOW.",
                    "PRESS ANY KEY TO CONTINUE");
        return;
    }
    report_repair(repaired);
}

void save_game() {
    WriteOutcome out;
    {
        // A stop signal sent twice meanwhile lets the save finish first.
        const StopGuard whole;
        out = replace_files({{kGameFile, game_file_text()}, {kAssetFile, asset_file_text()}});
    }
    if (!out.written) {
        write_error(out.file, out.cause, out.changed, "PRESS ANY KEY TO RETURN TO THE GAME");
        return;
    }
    clear_screen();
    end_program();
}

void load_game() {
    clear_screen();

    // Both files are read and checked in full before anything of the game is
    // changed, so a bad file never leaves half a game behind.
    SavedFiles read = read_saved_files();
    report_repair(read.repaired);
    if (!read.game_cause.empty()) run_error(kGameFile, read.game_cause);
    auto items = read_layout(read.game, game_file_layout());
    auto number = [&items](int i, const char *what) {
        return number_item(kGameFile, items[i], what);
    };
    const float year = number(0, "YEAR");
    const float cash = number(1, "CASH");
    const float real_estate = number(2, "REAL ESTATE");
    const float stocks_bonds = number(3, "STOCKS");
    const float oil_gas = number(4, "OIL");
    const float debt = number(5, "DEBT");
    const float net_worth = number(6, "NET WORTH");
    const float certainty = number(8, "CERTAINTY");
    const float slot_count = number(12, "SLOT COUNT");
    const float reserved1 = number(13, "RESERVED 1");
    number(14, "RESERVED 2");
    std::array<float, 21> history{};
    for (int n = 1; n <= kHistoryYears; ++n) history[n] = number(kLine1Items + n - 1, "HISTORY");
    // The year and the slot count index tables of the game.
    if (year < 1 || year > kHistoryYears || !is_whole(year)) run_error(kGameFile, "BAD YEAR");
    if (slot_count < 0 || slot_count > kSavedSlots || !is_whole(slot_count))
        run_error(kGameFile, "BAD SLOT COUNT");

    // Texts the status line shows: longer ones than the game writes would run
    // off the last row.
    if (items[7].size() > kMaxClimateText) run_error(kGameFile, "BAD CLIMATE");
    if (items[9].size() > kMaxRateText || items[10].size() > kMaxRateText)
        run_error(kGameFile, "BAD RATE");

    if (!read.asset_cause.empty()) run_error(kAssetFile, read.asset_cause);
    auto assets = read_layout(read.assets, asset_file_layout());
    std::array<float, kSlotFields> figures{};
    for (std::size_t i = 0; i < assets.size(); ++i) {
        const int slot = static_cast<int>(i / kSlotFields) + 1;
        const int field = static_cast<int>(i % kSlotFields);
        const std::string what = "SLOT " + std::to_string(slot);
        if (field != kReservedText && assets[i].size() > kMaxSlotText)
            run_error(kAssetFile, "TEXT TOO LONG IN " + what);
        if (is_number_field(field)) {
            const float value = number_item(kAssetFile, assets[i], what);
            figures[field] = value;
            // A holding's year of purchase bounds the repayments counted at a year end.
            if (field == kYearBought && slot <= slot_count && (value < 0 || value > kHistoryYears))
                run_error(kAssetFile, "BAD YEAR BOUGHT IN " + what);
        }
        if (field == kSlotFields - 1 && slot <= slot_count) {
            const std::string &name = assets[i - kSlotFields + 1 + kName];
            if (const char *bad = bad_holding_figure(figures, name, year))
                run_error(kAssetFile, std::string(bad) + " IN " + what);
        }
    }

    gs.year = year;
    gs.cash = cash;
    gs.real_estate = real_estate;
    gs.stocks_bonds = stocks_bonds;
    gs.oil_gas = oil_gas;
    gs.debt = debt;
    gs.net_worth = net_worth;
    gs.climate = items[7];
    gs.forecast_certainty = certainty;
    gs.prime_rate_text = items[9];
    gs.money_market_text = items[10];
    gs.monitor_choice = items[11];
    gs.slot_count = slot_count;
    gs.reserved1 = reserved1;
    gs.net_worth_history = history;

    for (int k = 1; k <= kSavedSlots; ++k) {
        for (int f = 0; f < kSlotFields; ++f)
            gs.slots[k][f] = std::move(assets[static_cast<std::size_t>(k - 1) * kSlotFields + f]);
        poll_key(); // keys pressed while loading are dropped, one per slot
    }

    gs.reserved2 = 0;
}

} // namespace cap
