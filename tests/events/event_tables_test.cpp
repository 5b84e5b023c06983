// SPDX-License-Identifier: MIT
#include <map>
#include <string>

#include "events/event_tables.h"
#include "support/harness.h"

namespace cap {
namespace {

std::map<std::string, int> code_counts(const std::vector<EventRow> &table) {
    std::map<std::string, int> counts;
    // operator[] inserts a new code with a count of zero, so the first row with that code brings
    // it to 1.
    for (const EventRow &row : table) ++counts[row.code];
    return counts;
}

TEST(EventTables, SizesAndCodeCounts) {
    ASSERT_EQ(expense_rows().size(), 36u);
    ASSERT_EQ(windfall_rows().size(), 12u);
    ASSERT_EQ(wager_rows().size(), 10u);
    // The whole maps are compared, so an unexpected code fails as well as a wrong count. The
    // counts add up to the table size: 13 + 7 + 13 + 2 + 1 = 36.
    EXPECT_EQ(code_counts(expense_rows()),
              (std::map<std::string, int>{{"A", 13}, {"B", 7}, {"B1", 13}, {"B2", 2}, {"C", 1}}));
    EXPECT_EQ(code_counts(windfall_rows()),
              (std::map<std::string, int>{{"ZY1", 1}, {"ZY2", 3}, {"ZY3", 8}}));
}

struct RowCase {
    // A function pointer, not the table itself, so kRows needs no table to exist while static
    // objects are being initialised.
    const std::vector<EventRow> &(*table)();
    // Counted from 1 in table order. It is separate from the number stored in the row: expense
    // position 4 carries number 35, and positions 14 and 15 both carry 26.
    int position;
    int number;
    const char *description;
    const char *code;
    const char *text;
};

// Spelling, double blanks and the trailing blank of the first row are matched character for
// character, so tidying a string here or in the tables breaks the test.
const RowCase kRows[] = {
    {expense_rows, 1, 1, "VACATION IN MEXICO ", "B", ".YOU HAD A GOOD TIME!"},
    {expense_rows, 4, 35, "GIVE \"DIRE STRAITS\" RELATIVE", "B", "..."},
    {expense_rows, 6, 4, "HOUSE FIRE", "B2", "COINSURANCE FAILS;YOUR LOSS"},
    {expense_rows, 7, 30, "FIDO DIGS UP NEIGHBOR'S EXOTIC FLOWERBED", "A", ".."},
    {expense_rows, 13, 7, "GAMBLING LOSS", "B", "RENO/BLACKJACK"},
    {expense_rows, 14, 26, "REPAIR AIR CONDITIONING SYSTEM", "A", "........"},
    {expense_rows, 15, 26, "SCRAPE AND PAINT HOUSE", "B1", "LABOR CHARGES"},
    {expense_rows, 19, 23, "FURNANCE REPAIR", "A", "..................."},
    {expense_rows, 21, 25, "FIDO BITES NEIGHBOR", "A", "HE SUES,YOU LOSE"},
    {expense_rows, 22, 9, "CHARITABLE DONATION", "A", "\x60SAVE THE WHALES FOUNDATION'"},
    {expense_rows, 25, 21, "LOCAL SCHOOL TAX ASSESMENT", "B1", "........."},
    {expense_rows, 26, 22, "REPLACE  FURNANCE", "B1", "................."},
    {expense_rows, 27, 10, "REDECORATING EXPENSE", "B1", "......"},
    {expense_rows, 33, 16, "S&L BANK FAILURE", "C", "......."},
    {expense_rows, 35, 15, "ROOF REPAIR", "A", "LEAKS,LEAKS,LEAKS"},
    {expense_rows, 36, 36, "RELATIVE DEFAULTS ON LOAN", "B2", "YOU COSIGNED"},
    {windfall_rows, 1, 1, "RELATIVE'S ESTATE SETTLEMENT", "ZY1", "INHERIT"},
    {windfall_rows, 8, 6, "YOU ARE A WEEKLY LOTTO WINNER", "ZY3", "CELEBRATE!"},
    {windfall_rows, 12, 12, "2ND PLACE", "ZY3", "FLORIDA SCRAMBLE"},
    {wager_rows, 1, 1, "NBA CHAMPIONSHIP: BOSTON VS LA", "", ""},
    {wager_rows, 6, 6, "US OPEN: 2nd SEED TO WIN", "", ""},
    {wager_rows, 10, 10, "PHILLY VS MILWAUKEE (NBA)", "", ""},
};

TEST(EventTables, TrickyRowsAreExact) {
    for (const RowCase &c : kRows) {
        SCOPED_TRACE(c.description);
        // operator[] does no range check, so a position in kRows must lie between 1 and the size
        // of its table.
        const EventRow &row = c.table()[c.position - 1];
        EXPECT_EQ(row.number, c.number);
        EXPECT_EQ(row.description, c.description);
        EXPECT_EQ(row.code, c.code);
        EXPECT_EQ(row.text, c.text);
    }
}

TEST(EventTables, DotRunLengths) {
    // Maps a position to its number of dots, which is easier to check than a long literal.
    // Positions 9, 10 and 16 do not appear in kRows, so their text is checked only here.
    const std::map<int, int> dots{{4, 3},   {7, 2},  {9, 3},   {10, 3}, {14, 8}, {16, 2},
                                  {19, 19}, {25, 9}, {26, 17}, {27, 6}, {33, 7}};
    for (const auto &[position, length] : dots)
        EXPECT_EQ(expense_rows()[position - 1].text, std::string(length, '.')) << position;
}

TEST(EventTables, OnlyExpenseRowOneHasAnOuterBlank) {
    for (const auto *table : {&expense_rows(), &windfall_rows(), &wager_rows()}) {
        for (std::size_t i = 0; i < table->size(); ++i) {
            const EventRow &row = (*table)[i];
            // The tables are told apart by address, which works because expense_rows returns a
            // reference to the same vector on each call. The skipped row has its exact text in
            // kRows.
            if (table == &expense_rows() && i == 0) continue;
            for (const std::string *s : {&row.description, &row.text}) {
                // front and back need a non-empty string, and wager rows have an empty text.
                if (s->empty()) continue;
                EXPECT_NE(s->front(), ' ') << *s;
                EXPECT_NE(s->back(), ' ') << *s;
            }
        }
    }
}

TEST(EventTables, LookupStopsAtThePositionOrTheLastRow) {
    struct Case {
        const std::vector<EventRow> &(*table)();
        int position;
        const char *description;
    };
    // Lookup goes by position, not by the stored number: 13 finds GAMBLING LOSS, whose number is
    // 7. Positions 37 and 13 can really occur, when event_position steps on from the last row of a
    // table.
    const Case cases[] = {
        {expense_rows, 1, "VACATION IN MEXICO "},
        {expense_rows, 13, "GAMBLING LOSS"},
        {expense_rows, 36, "RELATIVE DEFAULTS ON LOAN"},
        {expense_rows, 37, "RELATIVE DEFAULTS ON LOAN"},
        {windfall_rows, 12, "2ND PLACE"},
        {windfall_rows, 13, "2ND PLACE"},
        {wager_rows, 11, "PHILLY VS MILWAUKEE (NBA)"},
        // Never drawn, but must not read outside the table.
        {expense_rows, 0, "VACATION IN MEXICO "},
        {windfall_rows, -5, "RELATIVE'S ESTATE SETTLEMENT"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(lookup_row(c.table(), c.position).description, c.description) << c.position;
}

} // namespace
} // namespace cap
