// SPDX-License-Identifier: MIT
#include "state/asset_slots.h"

#include <gtest/gtest.h>

#include "state/game_state.h"
#include "support/case_names.h"
#include "support/harness.h"

namespace cap::test {
namespace {

using AssetSlots = GameTest;

// Checks that load_slot and store_slot convert between a SlotRecord of numbers and the texts the
// game keeps in gs.slots. Some tests store a record and compare the raw texts, others put texts
// into the table and load them, so each direction is tested without relying on the other. The
// fixture resets the whole state before each test, which is why an untouched slot can be expected
// to be empty.
TEST_F(AssetSlots, EmptySlotLoadsAsZerosAndEmptyName) {
    const SlotRecord r = load_slot(5);
    EXPECT_EQ(r.market_value, 0);
    EXPECT_EQ(r.liquidity, 0);
    EXPECT_EQ(r.loan_rate, 0);
    EXPECT_EQ(r.name, "");
}

struct RoundTrip {
    float stored;
    // The exact text expected in the table, leading blank included. It also gives the case its
    // name, so two cases must not share a text.
    const char *text;
    float loaded;
};

class SlotRoundTrip : public GameTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(SlotRoundTrip, MarketValueKeepsSevenDigits) {
    const RoundTrip &c = GetParam();
    SlotRecord stored;
    stored.market_value = c.stored;
    store_slot(3, stored);
    EXPECT_EQ(gs.slots[3][kMarketValue], c.text);
    // The loaded value is what the text says, not what was stored: 12345678 becomes "
    // 1.234568E+07" and comes back as 12345680.
    EXPECT_EQ(load_slot(3).market_value, c.loaded);
}

INSTANTIATE_TEST_SUITE_P(Values, SlotRoundTrip,
                         ::testing::Values(RoundTrip{1234567.4f, " 1234567", 1234567},
                                           RoundTrip{12345678, " 1.234568E+07", 12345680},
                                           RoundTrip{-80000, "-80000", -80000},
                                           RoundTrip{0.108f, " .108", 0.108f},
                                           RoundTrip{0, " 0", 0}),
                         [](const auto &info) { return number_name(info.param.text); });

TEST_F(AssetSlots, StoreWritesEveryFieldAsItsText) {
    // The values are positional, in the order of the table's fields; the 7 is the spare number.
    const SlotRecord stored{93, "CONDO", 4,  45000, -1200, 1,      43000, 40850,
                            60, 12,      20, 8,     30,    0.108f, 7,     2150};
    // These two texts are planted to show the difference: storing blanks the spare text but leaves
    // the reserved one alone.
    gs.slots[2][kSpareText] = "LEFT OVER";
    gs.slots[2][kReservedText] = "FROM THE FILE";
    store_slot(2, stored);
    const auto &t = gs.slots[2];
    const char *expected[kSlotFields] = {" 93",    "CONDO",  " 4",  " 45000", "-1200",        " 1",
                                         " 43000", " 40850", " 60", " 12",    " 20",          " 8",
                                         " 30",    " .108",  "",    " 2150",  "FROM THE FILE"};
    for (int f = 0; f < kSlotFields; ++f) EXPECT_EQ(t[f], expected[f]) << "field " << f;

    const SlotRecord r = load_slot(2);
    EXPECT_EQ(r.name, "CONDO");
    EXPECT_EQ(r.liquidity, 93);
    EXPECT_EQ(r.year_bought, 4);
    EXPECT_EQ(r.net_cash_flow, -1200);
    EXPECT_EQ(r.category, 1);
    EXPECT_EQ(r.price_paid, 43000);
    EXPECT_EQ(r.debt_owed, 40850);
    EXPECT_EQ(r.risk_up, 60);
    EXPECT_EQ(r.risk_ap, 12);
    EXPECT_EQ(r.risk_dwn, 20);
    EXPECT_EQ(r.risk_dep, 8);
    EXPECT_EQ(r.loan_term, 30);
    EXPECT_EQ(r.loan_rate, 0.108f);
    // The 7 was stored as an empty text, and an empty text loads as 0.
    EXPECT_EQ(r.spare, 0);
    EXPECT_EQ(r.down_payment, 2150);
}

TEST_F(AssetSlots, LoadReadsTextsAsSavedFilesHoldThem) {
    // A slot as a saved game leaves it: texts with their sign blank, or none.
    gs.slots[1] = {" 93", "BONDS AA", " 2", " 1.234568E+07", "", " 2", " 12345", " 0", " 50", " 10",
                   " 30", " 5",       " 3", " .108",         "", " 0", "X"};
    const SlotRecord r = load_slot(1);
    EXPECT_EQ(r.market_value, 12345680);
    EXPECT_EQ(r.net_cash_flow, 0);
    EXPECT_EQ(r.loan_rate, 0.108f);
    EXPECT_EQ(r.name, "BONDS AA");
    store_slot(1, r);
    EXPECT_EQ(gs.slots[1][kReservedText], "X");
    // Loading and storing again is not neutral for an empty text: it is read as 0 and written back
    // as " 0".
    EXPECT_EQ(gs.slots[1][kNetCashFlow], " 0");
}

// Usable slots run from 1 to 62. Stores to 0, 63 and -1 must be ignored, and a load from 63 must
// give an empty record.
TEST_F(AssetSlots, SlotsOutsideTheTableAreNeitherReadNorWritten) {
    SlotRecord kept;
    kept.name = "KEPT";
    kept.market_value = 5;
    store_slot(0, kept); // slot 0 stays empty
    store_slot(63, kept);
    store_slot(-1, kept);
    for (const auto &text : gs.slots[0]) EXPECT_EQ(text, "");

    gs.slots[62][kName] = "LAST";
    // One past the last slot reads as empty.
    EXPECT_EQ(load_slot(63).name, "");
    EXPECT_EQ(load_slot(63).market_value, 0);
    EXPECT_EQ(load_slot(62).name, "LAST");
}

} // namespace
} // namespace cap::test
