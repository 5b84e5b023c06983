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

// Every row of the three tables with every piece, as the offer sentences use
// them: a changed piece anywhere shows here.
TEST(Catalog, EveryRowWithAllItsPieces) {
    const char *const kSharesOf = "PURCHASE 200 SHARES OF ";
    const char *const kDrilling = " IN A PARTNERSHIP FOR EXPLORATORY DRILLING OF ";
    const char *const kPipelines = " IN A PARTNERSHIP THAT WILL PROVIDE ";
    const char *const kYields = " THAT YIELDS NET CASH FLOW OF $";
    const char *const kYieldsA = " THAT YIELDS A NET CASH FLOW OF $";
    auto estate = [](const char *opening, const char *name, const char *rate) {
        return CatalogRow{opening, name, rate, "", "", "", "", ""};
    };
    auto stock = [](const char *opening, const char *name, const char *price, const char *link,
                    const char *income) {
        return CatalogRow{opening, name, "", price, link, income, "", ""};
    };
    auto oil = [](const char *middle, const char *name, const char *yield) {
        return CatalogRow{"INVEST $", name, "", "", "", "", middle, yield};
    };
    const CatalogRow rows[3][10] = {
        {estate("BUY A ", "CONDO", " % FOR "), estate("BUY A ", "DUPLEX", "% FOR"),
         estate("PURCHASE A ", "TRIPLEX", "% FOR"), estate("BUY A ", "BUILDING", "% FOR"),
         estate("BUY A ", "FOURPLEX", "% FOR"), estate("BUY A ", "WAREHOUSE", "% FOR"),
         estate("PURCHASE ", "FARM LAND", "% FOR"), estate("BUY AN ", "OFFICE-BDG", "% FOR"),
         estate("BUY A ", "STRIP MALL", "% FOR"), estate("PURCHASE A ", "HOUSE", "% FOR")},
        {stock(kSharesOf, "CBS STOCK", " FOR $", " WITH A ", "DIVIDEND OF $"),
         stock(kSharesOf, "ABT STOCK", " FOR $", " WITH A ", "DIVIDEND OF $"),
         stock(kSharesOf, "IBM STOCK", " FOR $", " WITH A ", "DIVIDEND OF $"),
         stock(kSharesOf, "ZEB STOCK", " FOR $", " WITH A ", "DIVIDEND OF $"),
         stock("PURCHASE 1000 ", "BONDS AA", " RATED FOR $", " WITH ANNUAL ", "INTEREST OF $"),
         stock(kSharesOf, "ZAO STOCK", " FOR $", " WITH A ", "DIVIDEND OF $"),
         stock(kSharesOf, "RBG STOCK", " FOR $", " WITH A ", "DIVIDEND OF $"),
         stock(kSharesOf, "PSI STOCK", " FOR $", " WITH AN ANNUAL ", "DIVIDEND OF $"),
         stock("PURCHASE 1000 ", "BONDS BB", " RATED FOR $", " WITH AN ANNUAL ", "INTEREST OF $"),
         stock(kSharesOf, "LVT STOCK", " FOR $", " WITH A ", "DIVIDEND OF $")},
        {oil(kDrilling, "OIL", kYields),
         oil(kPipelines, "GAS", " PIPELINES TO NORTH EAST FRANCE WITH A NCF OF $"),
         oil(" IN MINERAL RIGHTS FOR ", "OIL", kYields), oil(kDrilling, "GAS", kYieldsA),
         oil(kDrilling, "OIL", kYields), oil(" IN A WILDCAT PARTNERSHIP TO FIND ", "OIL", kYieldsA),
         oil(" IN AN ALASKAN NATURAL ", "GAS", " FIELD THAT YIELDS A NET CASH FLOW OF $"),
         oil(kPipelines, "GAS", " PIPELINES TO NORTH EAST FRANCE WITH AN NCF OF $"),
         oil(" IN MINERAL RIGHTS FOR ", "GAS", " DRILLING THAT YIELDS NET CASH FLOW OF $"),
         oil(kDrilling, "OIL", kYields)},
    };
    for (int c = 1; c <= 3; ++c)
        for (int r = 1; r <= 10; ++r) {
            SCOPED_TRACE(testing::Message() << c << "/" << r);
            const CatalogRow &got = catalog_row(c, r);
            const CatalogRow &want = rows[c - 1][r - 1];
            EXPECT_EQ(got.opening, want.opening);
            EXPECT_EQ(got.name, want.name);
            EXPECT_EQ(got.rate_piece, want.rate_piece);
            EXPECT_EQ(got.price_piece, want.price_piece);
            EXPECT_EQ(got.link_piece, want.link_piece);
            EXPECT_EQ(got.income_piece, want.income_piece);
            EXPECT_EQ(got.middle_piece, want.middle_piece);
            EXPECT_EQ(got.yield_piece, want.yield_piece);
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
