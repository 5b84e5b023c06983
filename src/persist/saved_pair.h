// SPDX-License-Identifier: MIT
// The saved pair read and checked: CAPI.DAT and ASSET.DAT each whole, and the
// two belonging together. Reads bytes only; shows nothing.
#pragma once
#include <array>
#include <string>
#include <vector>

namespace cap {

inline const std::string kGameFile = "CAPI.DAT";
inline const std::string kAssetFile = "ASSET.DAT";

// The saved game as the two files hold it.
struct SavedPair {
    float year = 0, cash = 0, real_estate = 0, stocks_bonds = 0, oil_gas = 0, debt = 0,
          net_worth = 0, forecast_certainty = 0, slot_count = 0, reserved1 = 0;
    std::string climate, prime_rate_text, money_market_text, monitor_choice;
    std::array<float, 21> history{}; // elements 1 to 20
    std::vector<std::string> slots;  // the 17 texts of slots 1 to 62 in order
};

// What is wrong with a pair: the file to name and the cause ("" when the pair
// can be played). `mismatch` is set when each file is whole on its own but
// the two do not belong together.
struct PairFault {
    std::string file, cause;
    bool mismatch = false;
};

// Reads both files' bytes into `pair` and checks them: every item of its
// kind, nothing but empty lines after the last, figures a game can play, and
// the two files one game's. They belong together when the slot count is the
// number of holdings (slots 1 to the count hold one, none after), and each
// category's total and the debt lie within one dollar plus 1/8192 of the
// game's largest account of the sum of the holdings' values (and debts): the
// totals are single-precision sums kept up by the purchases, sales and year
// ends, while each holding's value is saved to 7 digits.
PairFault read_saved_pair(const std::string &game_bytes, const std::string &asset_bytes,
                          SavedPair &pair);

// The three steps of read_saved_pair, in its order: the game file, the asset
// file (which needs the game file's year and slot count), the two together.
PairFault read_game_file(const std::string &bytes, SavedPair &pair);
PairFault read_asset_file(const std::string &bytes, SavedPair &pair);
PairFault check_pair(const SavedPair &pair);

// Where the items of the game file (file 0) or the asset file (file 1) end,
// with their last line end; npos when they never do.
std::size_t saved_file_length(std::size_t file, const std::string &bytes);

// The most bytes the loader reads of each file: the longest lines the
// layout allows, and one byte more.
std::size_t game_file_limit();
std::size_t asset_file_limit();

} // namespace cap
