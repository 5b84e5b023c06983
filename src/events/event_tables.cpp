// SPDX-License-Identifier: MIT
// The chance events of the FORTUNET: program data, never changed at run time.
#include "events/event_tables.h"

#include <algorithm>

namespace cap {

// Holds three fixed tables of chance events and picks a row from them by position. Each table is
// built on the first call of its function and returned by reference, so later calls share the same
// rows and nothing is copied. A caller draws a position, hands it with the table to lookup_row,
// and settles the event from the row it gets. Positions count from 1 and follow the order of the
// rows here, not their number field, which is out of order and repeats in places: expense position
// 3 is the row numbered 34. Moving a row therefore changes which draw brings it up.
const std::vector<EventRow> &expense_rows() {
    // The codes A, B, B1, B2 and C are the ones event_amount turns into money taken from cash. A
    // new row needs one of them, because an unknown code gives an amount of zero.
    static const std::vector<EventRow> rows{
        {1, "VACATION IN MEXICO ", "B", ".YOU HAD A GOOD TIME!"},
        {2, "COLORADO SKI TRIP", "B1", "YOUR COST"},
        {34, "STATE TAX AUDIT", "A", "ADDITIONAL TAX"},
        {35, "GIVE \"DIRE STRAITS\" RELATIVE", "B", "..."},
        {3, "IRS TAX AUDIT", "B", "ADDITIONAL TAXES AND ASSESMENTS"},
        {4, "HOUSE FIRE", "B2", "COINSURANCE FAILS;YOUR LOSS"},
        {30, "FIDO DIGS UP NEIGHBOR'S EXOTIC FLOWERBED", "A", ".."},
        {31, "CONTRIBUTION", "B1", "UNITED WAY"},
        {32, "MAJOR DENTAL EXPENSE", "B1", "..."},
        {33, "BMW TIRE MAINTENANCE", "A", "..."},
        {5, "MAILMAN INJURED ON YOUR PROPERTY", "B", ".SETTLEMENT"},
        {6, "WEEKEND IN KINGSTON", "B", "HASSLE WITH LOCAL AUTHORITIES"},
        {7, "GAMBLING LOSS", "B", "RENO/BLACKJACK"},
        {26, "REPAIR AIR CONDITIONING SYSTEM", "A", "........"},
        {26, "SCRAPE AND PAINT HOUSE", "B1", "LABOR CHARGES"},
        {28, "TOUCH-UP AND PAINT OUTSIDE HOUSE TRIM", "A", ".."},
        {29, "HOUSE LANDSCAPING EXPENSE", "B1", "BUSHES AND TREES"},
        {8, "LEGAL AND ACCOUNTING FEES", "B1", "IRS AUDIT"},
        {23, "FURNANCE REPAIR", "A", "..................."},
        {24, "RETURN FROM FRANCE", "A", "FRANC DEVALUATION"},
        {25, "FIDO BITES NEIGHBOR", "A", "HE SUES,YOU LOSE"},
        {9, "CHARITABLE DONATION", "A", "`SAVE THE WHALES FOUNDATION'"},
        {19, "WATER HOOKUP", "B1", "YOUR FEE"},
        {20, "BARRET LAW ASSESMENT", "B", "YOUR PORTION"},
        {21, "LOCAL SCHOOL TAX ASSESMENT", "B1", "........."},
        {22, "REPLACE  FURNANCE", "B1", "................."},
        {10, "REDECORATING EXPENSE", "B1", "......"},
        {18, "SEWER HOOKUP", "B1", "YOUR FEE"},
        {11, "CAR REPAIR", "B1", "ENGINE/FUEL SYSTEM"},
        {17, "REPAIR AND RESEAL DRIVEWAY", "A", "YOUR COST"},
        {12, "CASH DONATION", "A", "WILDLIFE SOCIETY"},
        {13, "ENTERTAINMENT EXPENSE", "A", "BLOCK PARTY"},
        {16, "S&L BANK FAILURE", "C", "......."},
        {14, "BACHELOR PARTY", "B1", "WILD & CRAZY"},
        {15, "ROOF REPAIR", "A", "LEAKS,LEAKS,LEAKS"},
        {36, "RELATIVE DEFAULTS ON LOAN", "B2", "YOU COSIGNED"},
    };
    return rows;
}

const std::vector<EventRow> &windfall_rows() {
    // Every code here starts with ZY, and it is the code, not the table, that makes event_amount
    // pay the money out. fortunet takes its range from the table's size, so an added row can be
    // drawn at once.
    static const std::vector<EventRow> rows{
        {1, "RELATIVE'S ESTATE SETTLEMENT", "ZY1", "INHERIT"},
        {2, "YOU WIN CHECK POOL", "ZY3", "RECEIVE"},
        {3, "BINGO WINNER!", "ZY3", "RECEIVE CASH"},
        {4, "VACATION AT LAKE TAHOE", "ZY2", "TAKE HOME"},
        {5, "DOG DIGS UP BURIED CASH", "ZY3", "GOOD FIDO!!"},
        {6, "GET-A-WAY TO ATLANTIC CITY", "ZY2", "YOU CLEAN UP!"},
        {7, "WIN RADIO CONTEST", "ZY3", "CASH PRIZE"},
        {6, "YOU ARE A WEEKLY LOTTO WINNER", "ZY3", "CELEBRATE!"},
        {9, "SWEEPSTAKES WINNER", "ZY2", "ZEB GIVE-AWAY"},
        {10, "IRS BLUNDER", "ZY3", "UNEXPECTED REFUND"},
        {11, "MR. BURGER GRAND OPENING DRAWING", "ZY3", "YOU WIN!"},
        {12, "2ND PLACE", "ZY3", "FLORIDA SCRAMBLE"},
    };
    return rows;
}

const std::vector<EventRow> &wager_rows() {
    // The empty strings are never used for money: a wager's amounts come from its stake and odds.
    // wager draws from a fixed range of ten, so that range must grow with the table.
    static const std::vector<EventRow> rows{
        {1, "NBA CHAMPIONSHIP: BOSTON VS LA", "", ""},  {2, "4TH RACE RIVER DOWNS", "", ""},
        {3, "SUPER BOWL: COLTS VS GIANTS", "", ""},     {4, "1ST RACE AT THE DOG TRACK", "", ""},
        {5, "INDY 500: POLE TO WIN", "", ""},           {6, "US OPEN: 2nd SEED TO WIN", "", ""},
        {7, "STANLY CUP: MONTREAL TO BEAT NY", "", ""}, {8, "WORLD SERIES: CUBS TO WIN", "", ""},
        {9, "BREWERS TO BEAT ROYALS", "", ""},          {10, "PHILLY VS MILWAUKEE (NBA)", "", ""},
    };
    return rows;
}

// A position past the end gives the last row, one below 1 the first.
const EventRow &lookup_row(const std::vector<EventRow> &table, int p) {
    // The table needs at least one row, or the bounds of the clamp would cross.
    const int last = static_cast<int>(table.size());
    // With the 12 windfall rows, position 13 is held to 12 and reads index 11. The result refers
    // into the table, so the table must outlive it.
    return table[static_cast<std::size_t>(std::clamp(p, 1, last) - 1)];
}

} // namespace cap
