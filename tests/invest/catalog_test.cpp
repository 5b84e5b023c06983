// SPDX-License-Identifier: MIT
#include <cctype>
#include <gtest/gtest.h>
#include <string>

#include "invest/catalog.h"
#include "invest/offers.h"
#include "support/harness.h"
#include "support/invest_helpers.h"

namespace cap {
namespace {

// Checks the investment catalogue from two sides: single fields read straight from catalog_row,
// and whole sentences built through an offer. Categories run from 1 to 3 and rows from 1 to 10,
// both counted from 1. For the sentences, each entry of kSentences becomes its own test, which
// places an offer, loads it back and compares the finished text letter for letter. The last two
// tests cover the form of the names and what catalog_row returns for arguments outside the tables.
TEST(Catalog, OnlyTheCondoRowHasBlanksAroundItsPercentSign) {
    EXPECT_EQ(catalog_row(1, 1).rate_piece, " % FOR ");
    for (int r = 2; r <= 10; ++r) EXPECT_EQ(catalog_row(1, r).rate_piece, "% FOR") << r;
}

// Every row of the three tables as the player reads it: the sentence of an
// offer of that row, written out from the rules' pieces and the number texts
// of a real-estate offer of 45,000 (2,250 down, NCF 123, 10.8 % for 20 years),
// a stock or bond of 12,345 paying 500, and oil or gas of 20,000 paying 900.
struct RowSentence {
    // Both count from 1, as catalog_row takes them.
    int category, row;
    const char *name;
    // The text before any wrapping to screen lines.
    const char *sentence;
};

// The comparison is exact, so uneven wording must stay: row 2 of category 3 has "A NCF", row 8 "AN
// NCF". The CONDO's two blanks before 20 are right too: its piece " % FOR " ends in a blank and
// the number brings another. Adjacent literals join with nothing between them, so a blank at a
// break must stand inside the quotes.
const RowSentence kSentences[] = {
    {1, 1, "CONDO",
     "BUY A CONDO FOR $ 45000 WITH A MARKET VALUE OF $ 45000 AND A DOWN PAYMENT OF $ 2250; THE NCF "
     "IS $ 123 WITH INTEREST AT 10.8 % FOR  20 YEARS."},
    {1, 2, "DUPLEX",
     "BUY A DUPLEX FOR $ 45000 WITH A MARKET VALUE OF $ 45000 AND A DOWN PAYMENT OF $ 2250; THE "
     "NCF IS $ 123 WITH INTEREST AT 10.8% FOR 20 YEARS."},
    {1, 3, "TRIPLEX",
     "PURCHASE A TRIPLEX FOR $ 45000 WITH A MARKET VALUE OF $ 45000 AND A DOWN PAYMENT OF $ 2250; "
     "THE NCF IS $ 123 WITH INTEREST AT 10.8% FOR 20 YEARS."},
    {1, 4, "BUILDING",
     "BUY A BUILDING FOR $ 45000 WITH A MARKET VALUE OF $ 45000 AND A DOWN PAYMENT OF $ 2250; THE "
     "NCF IS $ 123 WITH INTEREST AT 10.8% FOR 20 YEARS."},
    {1, 5, "FOURPLEX",
     "BUY A FOURPLEX FOR $ 45000 WITH A MARKET VALUE OF $ 45000 AND A DOWN PAYMENT OF $ 2250; THE "
     "NCF IS $ 123 WITH INTEREST AT 10.8% FOR 20 YEARS."},
    {1, 6, "WAREHOUSE",
     "BUY A WAREHOUSE FOR $ 45000 WITH A MARKET VALUE OF $ 45000 AND A DOWN PAYMENT OF $ 2250; THE "
     "NCF IS $ 123 WITH INTEREST AT 10.8% FOR 20 YEARS."},
    {1, 7, "FARM LAND",
     "PURCHASE FARM LAND FOR $ 45000 WITH A MARKET VALUE OF $ 45000 AND A DOWN PAYMENT OF $ 2250; "
     "THE NCF IS $ 123 WITH INTEREST AT 10.8% FOR 20 YEARS."},
    {1, 8, "OFFICE-BDG",
     "BUY AN OFFICE-BDG FOR $ 45000 WITH A MARKET VALUE OF $ 45000 AND A DOWN PAYMENT OF $ 2250; "
     "THE NCF IS $ 123 WITH INTEREST AT 10.8% FOR 20 YEARS."},
    {1, 9, "STRIP MALL",
     "BUY A STRIP MALL FOR $ 45000 WITH A MARKET VALUE OF $ 45000 AND A DOWN PAYMENT OF $ 2250; "
     "THE NCF IS $ 123 WITH INTEREST AT 10.8% FOR 20 YEARS."},
    {1, 10, "HOUSE",
     "PURCHASE A HOUSE FOR $ 45000 WITH A MARKET VALUE OF $ 45000 AND A DOWN PAYMENT OF $ 2250; "
     "THE NCF IS $ 123 WITH INTEREST AT 10.8% FOR 20 YEARS."},
    {2, 1, "CBS STOCK", "PURCHASE 200 SHARES OF CBS STOCK FOR $ 12345 WITH A DIVIDEND OF $ 500."},
    {2, 2, "ABT STOCK", "PURCHASE 200 SHARES OF ABT STOCK FOR $ 12345 WITH A DIVIDEND OF $ 500."},
    {2, 3, "IBM STOCK", "PURCHASE 200 SHARES OF IBM STOCK FOR $ 12345 WITH A DIVIDEND OF $ 500."},
    {2, 4, "ZEB STOCK", "PURCHASE 200 SHARES OF ZEB STOCK FOR $ 12345 WITH A DIVIDEND OF $ 500."},
    {2, 5, "BONDS AA", "PURCHASE 1000 BONDS AA RATED FOR $ 12345 WITH ANNUAL INTEREST OF $ 500."},
    {2, 6, "ZAO STOCK", "PURCHASE 200 SHARES OF ZAO STOCK FOR $ 12345 WITH A DIVIDEND OF $ 500."},
    {2, 7, "RBG STOCK", "PURCHASE 200 SHARES OF RBG STOCK FOR $ 12345 WITH A DIVIDEND OF $ 500."},
    {2, 8, "PSI STOCK",
     "PURCHASE 200 SHARES OF PSI STOCK FOR $ 12345 WITH AN ANNUAL DIVIDEND OF $ 500."},
    {2, 9, "BONDS BB",
     "PURCHASE 1000 BONDS BB RATED FOR $ 12345 WITH AN ANNUAL INTEREST OF $ 500."},
    {2, 10, "LVT STOCK", "PURCHASE 200 SHARES OF LVT STOCK FOR $ 12345 WITH A DIVIDEND OF $ 500."},
    {3, 1, "OIL",
     "INVEST $ 20000 IN A PARTNERSHIP FOR EXPLORATORY DRILLING OF OIL THAT YIELDS NET CASH FLOW OF "
     "$ 900."},
    {3, 2, "GAS",
     "INVEST $ 20000 IN A PARTNERSHIP THAT WILL PROVIDE GAS PIPELINES TO NORTH EAST FRANCE WITH A "
     "NCF OF $ 900."},
    {3, 3, "OIL", "INVEST $ 20000 IN MINERAL RIGHTS FOR OIL THAT YIELDS NET CASH FLOW OF $ 900."},
    {3, 4, "GAS",
     "INVEST $ 20000 IN A PARTNERSHIP FOR EXPLORATORY DRILLING OF GAS THAT YIELDS A NET CASH FLOW "
     "OF $ 900."},
    {3, 5, "OIL",
     "INVEST $ 20000 IN A PARTNERSHIP FOR EXPLORATORY DRILLING OF OIL THAT YIELDS NET CASH FLOW OF "
     "$ 900."},
    {3, 6, "OIL",
     "INVEST $ 20000 IN A WILDCAT PARTNERSHIP TO FIND OIL THAT YIELDS A NET CASH FLOW OF $ 900."},
    {3, 7, "GAS",
     "INVEST $ 20000 IN AN ALASKAN NATURAL GAS FIELD THAT YIELDS A NET CASH FLOW OF $ 900."},
    {3, 8, "GAS",
     "INVEST $ 20000 IN A PARTNERSHIP THAT WILL PROVIDE GAS PIPELINES TO NORTH EAST FRANCE WITH AN "
     "NCF OF $ 900."},
    {3, 9, "GAS",
     "INVEST $ 20000 IN MINERAL RIGHTS FOR GAS DRILLING THAT YIELDS NET CASH FLOW OF $ 900."},
    {3, 10, "OIL",
     "INVEST $ 20000 IN A PARTNERSHIP FOR EXPLORATORY DRILLING OF OIL THAT YIELDS NET CASH FLOW OF "
     "$ 900."},
};

class CatalogSentence : public test::GameTest, public ::testing::WithParamInterface<RowSentence> {};

// The case supplies the name and the numbers; the wording around them is what the category and row
// select.
TEST_P(CatalogSentence, ReadsAsTheRulesGiveIt) {
    const RowSentence &c = GetParam();
    // The offer below gets its name from the case, so this check ties that name to the table.
    EXPECT_EQ(catalog_row(c.category, c.row).name, c.name);
    const float price = c.category == 1 ? 45000.0f : c.category == 2 ? 12345.0f : 20000.0f;
    const float income = c.category == 1 ? 123.0f : c.category == 2 ? 500.0f : 900.0f;
    // Stocks, bonds, oil and gas are paid in full, so their down payment is the price; 2,250 is 5
    // % of 45,000.
    const float down = c.category == 1 ? 2250.0f : price;
    // Market value and price are the same figure. The rate and term are passed for every category,
    // but only real-estate sentences show them.
    test::place_offer(1, {c.category, c.row, c.name, price, price, down, income, 10.8f, 20});
    EXPECT_EQ(offer_sentence(load_offer(1)), c.sentence);
}

INSTANTIATE_TEST_SUITE_P(EveryRow, CatalogSentence, ::testing::ValuesIn(kSentences),
                         [](const auto &info) {
                             // GoogleTest needs unique test names, and catalogue names repeat (OIL
                             // is in rows 1, 3, 5, 6 and 10 of category 3), so category and row
                             // come first.
                             std::string n = std::string("Category")
                                                 .append(std::to_string(info.param.category))
                                                 .append("Row")
                                                 .append(std::to_string(info.param.row));
                             // Test names can't hold blanks or hyphens: row 8 of category 1 gives
                             // Category1Row8OFFICEBDG. The cast is needed because isalnum is
                             // undefined for negative char values.
                             for (const char *p = info.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) n += *p;
                             return n;
                         });

TEST(Catalog, NoNameHasOuterBlanks) {
    for (int c = 1; c <= 3; ++c)
        for (int r = 1; r <= 10; ++r) {
            const std::string &n = catalog_row(c, r).name;
            // Must stop the test here, since front and back are undefined on an empty string.
            ASSERT_FALSE(n.empty());
            EXPECT_NE(n.front(), ' ');
            EXPECT_NE(n.back(), ' ');
        }
}

// Addresses are compared, not contents, because different rows can share a name; this also
// requires catalog_row to return a reference to the stored row. Each argument is clamped by
// itself: (-7, 5) keeps row 5 and changes only the category.
TEST(Catalog, OutOfRangeArgumentsAreClampedToTheTables) {
    EXPECT_EQ(&catalog_row(0, 0), &catalog_row(1, 1));
    EXPECT_EQ(&catalog_row(-7, 5), &catalog_row(1, 5));
    // One past the end in both arguments gives the last row of the last table.
    EXPECT_EQ(&catalog_row(4, 11), &catalog_row(3, 10));
    EXPECT_EQ(&catalog_row(2, 1000), &catalog_row(2, 10));
}

} // namespace
} // namespace cap
