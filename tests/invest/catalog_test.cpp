// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include "invest/catalog.h"

namespace cap {
namespace {

TEST(Catalog, NamesInTableOrder) {
    const char *names[3][10] = {
        {"CONDO", "DUPLEX", "TRIPLEX", "BUILDING", "FOURPLEX", "WAREHOUSE", "FARM LAND",
         "OFFICE-BDG", "STRIP MALL", "HOUSE"},
        {"CBS STOCK", "ABT STOCK", "IBM STOCK", "ZEB STOCK", "BONDS AA", "ZAO STOCK", "RBG STOCK",
         "PSI STOCK", "BONDS BB", "LVT STOCK"},
        {"OIL", "GAS", "OIL", "GAS", "OIL", "OIL", "GAS", "GAS", "GAS", "OIL"},
    };
    for (int c = 1; c <= 3; ++c)
        for (int r = 1; r <= 10; ++r) EXPECT_EQ(catalog_row(c, r).name, names[c - 1][r - 1]);
}

TEST(Catalog, OnlyTheCondoRowHasBlanksAroundItsPercentSign) {
    EXPECT_EQ(catalog_row(1, 1).rate_piece, " % FOR ");
    for (int r = 2; r <= 10; ++r) EXPECT_EQ(catalog_row(1, r).rate_piece, "% FOR") << r;
}

TEST(Catalog, PiecesKeepTheirBlanksAtBothEnds) {
    struct Case {
        int category, row;
        CatalogRow expected;
    } cases[] = {
        {1, 3, {"PURCHASE A ", "TRIPLEX", "% FOR", "", "", "", "", ""}},
        {1, 7, {"PURCHASE ", "FARM LAND", "% FOR", "", "", "", "", ""}},
        {1, 8, {"BUY AN ", "OFFICE-BDG", "% FOR", "", "", "", "", ""}},
        {2,
         4,
         {"PURCHASE 200 SHARES OF ", "ZEB STOCK", "", " FOR $", " WITH A ", "DIVIDEND OF $", "",
          ""}},
        {2,
         5,
         {"PURCHASE 1000 ", "BONDS AA", "", " RATED FOR $", " WITH ANNUAL ", "INTEREST OF $", "",
          ""}},
        {2,
         8,
         {"PURCHASE 200 SHARES OF ", "PSI STOCK", "", " FOR $", " WITH AN ANNUAL ", "DIVIDEND OF $",
          "", ""}},
        {2,
         9,
         {"PURCHASE 1000 ", "BONDS BB", "", " RATED FOR $", " WITH AN ANNUAL ", "INTEREST OF $", "",
          ""}},
        {3,
         2,
         {"INVEST $", "GAS", "", "", "", "", " IN A PARTNERSHIP THAT WILL PROVIDE ",
          " PIPELINES TO NORTH EAST FRANCE WITH A NCF OF $"}},
        {3,
         7,
         {"INVEST $", "GAS", "", "", "", "", " IN AN ALASKAN NATURAL ",
          " FIELD THAT YIELDS A NET CASH FLOW OF $"}},
        {3,
         8,
         {"INVEST $", "GAS", "", "", "", "", " IN A PARTNERSHIP THAT WILL PROVIDE ",
          " PIPELINES TO NORTH EAST FRANCE WITH AN NCF OF $"}},
        {3,
         9,
         {"INVEST $", "GAS", "", "", "", "", " IN MINERAL RIGHTS FOR ",
          " DRILLING THAT YIELDS NET CASH FLOW OF $"}},
    };
    for (const auto &c : cases) {
        const CatalogRow &got = catalog_row(c.category, c.row);
        SCOPED_TRACE(testing::Message() << c.category << "/" << c.row);
        EXPECT_EQ(got.opening, c.expected.opening);
        EXPECT_EQ(got.name, c.expected.name);
        EXPECT_EQ(got.rate_piece, c.expected.rate_piece);
        EXPECT_EQ(got.price_piece, c.expected.price_piece);
        EXPECT_EQ(got.link_piece, c.expected.link_piece);
        EXPECT_EQ(got.income_piece, c.expected.income_piece);
        EXPECT_EQ(got.middle_piece, c.expected.middle_piece);
        EXPECT_EQ(got.yield_piece, c.expected.yield_piece);
    }
}

TEST(Catalog, NoNameHasOuterBlanks) {
    for (int c = 1; c <= 3; ++c)
        for (int r = 1; r <= 10; ++r) {
            const std::string &n = catalog_row(c, r).name;
            ASSERT_FALSE(n.empty());
            EXPECT_NE(n.front(), ' ');
            EXPECT_NE(n.back(), ' ');
        }
}

TEST(Catalog, OutOfRangeArgumentsAreClampedToTheTables) {
    EXPECT_EQ(&catalog_row(0, 0), &catalog_row(1, 1));
    EXPECT_EQ(&catalog_row(-7, 5), &catalog_row(1, 5));
    EXPECT_EQ(&catalog_row(4, 11), &catalog_row(3, 10));
    EXPECT_EQ(&catalog_row(2, 1000), &catalog_row(2, 10));
}

} // namespace
} // namespace cap
