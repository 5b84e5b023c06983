// SPDX-License-Identifier: MIT
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <ostream>
#include <set>
#include <string>

#include "console/number_text.h"
#include "console/screen.h"
#include "invest/offers.h"
#include "state/game_state.h"
#include "support/harness.h"
#include "support/invest_helpers.h"

namespace cap {
namespace {

using namespace cap::test;

class Offers : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        gs.year = 1;
        gs.prime_rate = 8.8f;
        gs.colour_monitor = 1;
    }
    std::string sentence_of(int k, const OfferValues &v) {
        place_offer(k, v);
        return offer_sentence(load_offer(k));
    }
};

const std::string kCondoSentence =
    "BUY A CONDO FOR $ 45000 WITH A MARKET VALUE OF $ 45000 AND A DOWN PAYMENT OF $ 2250; "
    "THE NCF IS $ 123 WITH INTEREST AT 10.8 % FOR  20 YEARS.";

TEST_F(Offers, CondoSentenceWrapsAfterSixtyOneAndSixtyTwoCharacters) {
    std::string s = sentence_of(1, kCondo);
    EXPECT_EQ(s, kCondoSentence);
    EXPECT_EQ(s.size(), 140u);

    show_offer_text(s, 5);
    EXPECT_EQ(text_at(5, 13, 61), s.substr(0, 61));
    EXPECT_EQ(text_at(5, 13 + 60, 1), " ");
    EXPECT_EQ(text_at(5, 74, 7), std::string(7, ' '));
    EXPECT_EQ(text_at(6, 13, 62), "DOWN PAYMENT OF $ 2250; THE NCF IS $ 123 WITH INTEREST AT 10.8");
    EXPECT_EQ(text_at(6, 75, 6), std::string(6, ' '));
    EXPECT_EQ(text_at(7, 13, 16), "% FOR  20 YEARS.");
    EXPECT_EQ(text_at(7, 29, 52), std::string(52, ' '));
    EXPECT_EQ(text_at(6, 1, 12), std::string(12, ' '));
}

TEST_F(Offers, OtherRealEstateRowsPutThePercentSignAgainstTheRate) {
    OfferValues duplex = kCondo;
    duplex.row = 2;
    duplex.name = "DUPLEX";
    duplex.term_years = 25;
    std::string s = sentence_of(1, duplex);
    EXPECT_TRUE(s.starts_with("BUY A DUPLEX FOR $ 45000 ")) << s;
    EXPECT_TRUE(s.ends_with(" WITH INTEREST AT 10.8% FOR 25 YEARS.")) << s;
}

TEST_F(Offers, NegativeCashFlowFollowsTheDollarSign) {
    OfferValues house = kCondo;
    house.row = 10;
    house.name = "HOUSE";
    house.net_cash_flow = -75;
    std::string s = sentence_of(1, house);
    EXPECT_TRUE(s.starts_with("PURCHASE A HOUSE FOR $ 45000 ")) << s;
    EXPECT_NE(s.find("; THE NCF IS $-75 WITH INTEREST AT"), std::string::npos) << s;
}

TEST_F(Offers, StockAndOilSentencesUseTwoLines) {
    EXPECT_EQ(sentence_of(2, kZebStock),
              "PURCHASE 200 SHARES OF ZEB STOCK FOR $ 12345 WITH A DIVIDEND OF $ 500.");
    EXPECT_EQ(sentence_of(3, kOilWell), "INVEST $ 20000 IN A PARTNERSHIP FOR EXPLORATORY "
                                        "DRILLING OF OIL THAT YIELDS NET CASH FLOW OF $ 900.");
    place_offer(1, kCondo);
    place_offer(2, kZebStock);
    place_offer(3, kOilWell);
    show_offers();
    EXPECT_EQ(text_at(9, 13, 62), "PURCHASE 200 SHARES OF ZEB STOCK FOR $ 12345 WITH A DIVIDEND  ");
    EXPECT_EQ(text_at(10, 13, 10), "OF $ 500. ");
    EXPECT_EQ(text_at(11, 13, 30), std::string(30, ' '));
    EXPECT_EQ(text_at(13, 13, 61), "INVEST $ 20000 IN A PARTNERSHIP FOR EXPLORATORY DRILLING OF  ");
    EXPECT_EQ(text_at(14, 13, 40), "OIL THAT YIELDS NET CASH FLOW OF $ 900. ");
    EXPECT_EQ(text_at(15, 13, 30), std::string(30, ' '));
}

// A sentence of `length` letters with blanks at the given positions (from 1).
std::string sentence_with_blanks(int length, std::set<int> blanks) {
    std::string s;
    for (int pos = 1; pos <= length; ++pos)
        s += blanks.count(pos) ? ' ' : static_cast<char>('A' + pos % 26);
    return s;
}

TEST_F(Offers, BreakRule) {
    struct Case {
        const char *what;
        int length;
        std::set<int> blanks;
        int line1;             // characters 1 to line1
        int line2_from, line2; // start and length
        int line3_from, line3;
    } cases[] = {
        {"blank at 60", 140, {60, 64}, 60, 61, 59, 120, 21},
        {"blank at 67", 140, {67}, 67, 68, 59, 127, 14},
        {"no blank from 60 to 67", 140, {59, 68}, 60, 61, 59, 120, 21},
        {"second break on a blank", 150, {61, 122}, 61, 62, 60, 123, 25},
        {"second break at the last place", 150, {61, 129}, 61, 62, 67, 130, 21},
        {"second break inside a word", 150, {61, 130}, 61, 62, 59, 121, 25},
        {"third line cut at 25", 200, {61, 125}, 61, 62, 63, 126, 25},
        {"shorter than a line", 30, {5}, 30, 0, 0, 0, 0},
        {"ends inside the first range", 64, {62}, 62, 63, 2, 0, 0},
        {"empty", 0, {}, 0, 0, 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        reset_screen();
        std::string s = sentence_with_blanks(c.length, c.blanks);
        show_offer_text(s, 9);
        auto shown = [&](int row) { return text_at(row, 13, 68); };
        auto expected = [&](int from, int len) {
            std::string t = len > 0 ? s.substr(from - 1, len) : "";
            return t + std::string(68 - t.size(), ' ');
        };
        EXPECT_EQ(shown(9), expected(1, c.line1));
        EXPECT_EQ(shown(10), expected(c.line2_from, c.line2));
        EXPECT_EQ(shown(11), expected(c.line3_from, c.line3));
    }
}

TEST_F(Offers, RiskLineAndLabelColoursOnBothMonitors) {
    struct Case {
        int colour_monitor;
        int normal_fg, normal_bg, bought_fg, bought_bg, risk_fg, risk_bg;
    } cases[] = {{1, 15, 1, 15, 4, 11, 1}, {0, 7, 0, 0, 7, 0, 7}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.colour_monitor);
        reset_screen();
        gs.colour_monitor = static_cast<float>(c.colour_monitor);
        place_offer(1, kCondo);
        place_offer(2, kZebStock);
        place_offer(3, kOilWell);
        gs.bought = {0, 0, 1, 0};
        set_colors(c.normal_fg, c.normal_bg); // as the balance sheet leaves them
        show_offers();
        EXPECT_EQ(text_at(7, 43, 32), "RISK: 23 UP 45 AP 12 DWN 67 DEP ");
        for (int col = 43; col < 74; ++col) {
            EXPECT_EQ(cell(11, col).fg, c.risk_fg);
            EXPECT_EQ(cell(11, col).bg, c.risk_bg);
        }
        EXPECT_EQ(text_at(5, 9, 3), " 1.");
        EXPECT_EQ(text_at(9, 9, 3), " 2.");
        EXPECT_EQ(text_at(13, 9, 3), " 3.");
        for (int col = 9; col <= 11; ++col) {
            EXPECT_EQ(cell(5, col).fg, c.normal_fg);
            EXPECT_EQ(cell(5, col).bg, c.normal_bg);
            EXPECT_EQ(cell(9, col).fg, c.bought_fg);
            EXPECT_EQ(cell(9, col).bg, c.bought_bg);
            EXPECT_EQ(cell(13, col).fg, c.normal_fg);
        }
        EXPECT_EQ(cell(5, 13).fg, c.normal_fg);
        EXPECT_EQ(cell(5, 13).bg, c.normal_bg);
        EXPECT_EQ(screen.fg, c.normal_fg);
        EXPECT_EQ(screen.bg, c.normal_bg);
    }
}

TEST_F(Offers, BondsFollowThePrimeRateAndHaveFixedRisks) {
    struct Case {
        int row;
        const char *name;
        float ncf;
        float up, ap, dwn, dep;
    } cases[] = {{5, "BONDS AA", 2610, 10, 5, 10, 10}, {9, "BONDS BB", 2940, 10, 5, 15, 20}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        gs.offer_records[2] = OfferRecord{};
        gs.offer_records[2].category = 2;
        gs.offer_records[2].row = static_cast<float>(c.row);
        next_unit_at_least(29000.5 / 49000); // a price of 30,000
        const OfferRecord o = make_stock_oil_offer(2);
        EXPECT_EQ(o.name, c.name);
        EXPECT_EQ(o.category, 2);
        EXPECT_EQ(o.price, 30000);
        EXPECT_EQ(o.market_value, 30000);
        EXPECT_EQ(o.down_payment, 30000);
        EXPECT_EQ(o.loan, 0);
        EXPECT_EQ(o.net_cash_flow, c.ncf);
        EXPECT_EQ(o.risk_up, c.up);
        EXPECT_EQ(o.risk_ap, c.ap);
        EXPECT_EQ(o.risk_dwn, c.dwn);
        EXPECT_EQ(o.risk_dep, c.dep);
    }
}

TEST_F(Offers, StockCashFlowBelowTwoHundredBecomesZero) {
    gs.offer_records[1].category = 3;
    gs.offer_records[1].row = 2;
    // Price 1,000 and a cash flow of under 5 percent of it.
    next_unit_at_least(0.1 / 49000);
    const OfferRecord o = make_stock_oil_offer(1);
    EXPECT_EQ(o.price, 1000);
    EXPECT_EQ(o.net_cash_flow, 0);
    EXPECT_EQ(o.category, 3);
    EXPECT_EQ(o.name, "GAS");
    // The record kept for the menu is the offer returned.
    EXPECT_EQ(gs.offer_records[1].price, 1000);
    EXPECT_EQ(gs.offer_records[1].name, "GAS");
}

TEST_F(Offers, PriceAdjustment) {
    struct Case {
        float market_value, p, adjustment;
    } cases[] = {
        {100000, 10, 0},     // exactly a million: one less than the plain quotient
        {100000, 11, 1000},  //
        {250000, 8, 1000},   // exactly two million
        {250000, 9, 2000},   //
        {30000, 33, 0},      // below a million
        {990000, 99, 98000}, // the largest
        {99000, 1, 0},       //
        {249000, 99, 24000}, //
    };
    for (const auto &c : cases)
        EXPECT_EQ(price_adjustment(c.market_value, c.p), c.adjustment)
            << c.market_value << " x " << c.p;
}

// A condo drawn with b = 15 (market value 30,000 + 15,000) and p = 50: the
// adjustment is 1,000 x floor(45,000 x 50 / 1,000,000) = 2,000. g from 0 to
// 85 keeps the price at the market value, 86 to 95 takes the adjustment off,
// 96 to 99 puts it on.
TEST_F(Offers, ThePriceDrawMovesAtItsBoundaries) {
    const struct {
        int g;
        float price;
    } cases[] = {{0, 45000}, {85, 45000}, {86, 43000}, {95, 43000}, {96, 47000}, {99, 47000}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "g " << c.g);
        gs.offer_records[1] = OfferRecord{};
        gs.offer_records[1].category = 1;
        gs.offer_records[1].row = 1;
        // After the reseed: h, a, b, c, then g and p.
        ASSERT_TRUE(next_reseed_draws<6>([&](const std::array<float, 6> &u) {
            return std::floor(u[2] * 70) == 15 && std::floor(u[4] * 100) == c.g &&
                   std::floor(u[5] * 100) == 50;
        }));
        const OfferRecord o = make_real_estate_offer(1);
        EXPECT_EQ(o.name, "CONDO");
        EXPECT_EQ(o.market_value, 45000);
        EXPECT_EQ(o.price, c.price);
        EXPECT_EQ(o.loan, o.price - o.down_payment);
    }
}

TEST_F(Offers, LoadOfferCopiesTheRecordWithTheCurrentYear) {
    gs.year = 7;
    place_offer(2, kZebStock);
    const OfferRecord o = load_offer(2);
    EXPECT_EQ(o.name, "ZEB STOCK");
    EXPECT_EQ(o.price, 12345);
    EXPECT_EQ(o.year, 7);
    EXPECT_EQ(gs.offer_records[2].year, 0);
}

TEST_F(Offers, OffersShownAgainAreUnchanged) {
    clock_step = 0.37;
    show_offers();
    auto records = gs.offer_records;
    std::string first;
    for (int row = 5; row <= 15; ++row) first += row_text(row) + "\n";

    reset_screen();
    gs.offers_made = 1;
    clock_seconds += 1234.5;
    show_offers();
    std::string again;
    for (int row = 5; row <= 15; ++row) again += row_text(row) + "\n";
    EXPECT_EQ(again, first);
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(gs.offer_records[k].name, records[k].name);
        EXPECT_EQ(gs.offer_records[k].row, records[k].row);
        EXPECT_EQ(gs.offer_records[k].price, records[k].price);
        EXPECT_EQ(gs.offer_records[k].risk_dep, records[k].risk_dep);
    }

    // The next year's first drawing makes new ones.
    gs.offers_made = 0;
    show_offers();
    std::string fresh;
    for (int row = 5; row <= 15; ++row) fresh += row_text(row) + "\n";
    EXPECT_NE(fresh, first);
}

// Offers worked out by hand from the rules. From a given generator state and
// a clock that moves on 0.37 s at each reading, the draws of each position in
// the rules' order (the category d, a reseed, the row; then the offer's own
// draws) and the records they give, the prime rate at 8.8. A draw taken out
// of order, a reseed missed or a price misread gives other figures.
//
// The second case's first offer, step by step: d = 2 is real estate, the row
// draw 1 is the CONDO. h 1, a 147, b 18, c 40: the CONDO is of the small class
// whatever h is, 30,000 + 1,000 x 18 = 48,000. g 22 is below 86: the price is
// the market value. u 8 is the chance of a rise. In year 3 the term is drawn
// again: t = 2 gives 20 years; i 37: (8.8 + 2 + 0.74) x 10 = 115.4, truncated
// and taken a tenth, 11.5 %. q 1: a tenth down, 4,800, the loan 43,200. n 96 is
// 25 or more: a cash flow of 4,800 x unit x 0.18, here 155.
struct Drawing {
    const char *name;
    float year;
    std::uint32_t state;
    double clock;
    OfferRecord expected[3]; // positions 1 to 3
    std::uint32_t end_state;
    int clock_readings; // two for a stock or oil offer, five for real estate
};

const Drawing kDrawings[] = {
    {"YearFourteenGasHouseAndStripMall",
     14,
     0x59aab,
     20486.5,
     {
         // d 3: GAS, row 7; cash flow 60.25
         {3, 7, "GAS", 17743, 17743, 17743, 0, 0, 0, 0, 60, 34, 5, 23},
         // d 2: HOUSE, row 10; h 0, a 23, b 3, c 49: small class; g 35, p 43: adjustment 1000; u
         // 31; t 0, i 46, q 1, n 36
         {1, 10, "HOUSE", 33000, 33000, 3300, 29700, 253, 11.7f, 10, 31, 84, 21, 16},
         // d 1: STRIP MALL, row 9; h 1, a 136, b 0, c 45: large class; g 86, p 85: adjustment
         // 59000; u 22; t 3, i 30, q 2, n 14
         {1, 9, "STRIP MALL", 700000, 641000, 128200, 512800, -6115, 11.4f, 25, 22, 45, 35, 55},
     },
     0xf43f05,
     12},
    {"YearThreeCondoBondsAaAndWarehouse",
     3,
     0x74bbd,
     21848.7,
     {
         // d 2: CONDO, row 1; h 1, a 147, b 18, c 40: small class; g 22, p 84: adjustment 4000; u
         // 8; t 2, i 37, q 1, n 96
         {1, 1, "CONDO", 48000, 48000, 4800, 43200, 155, 11.5f, 20, 8, 85, 44, 83},
         // d 4: BONDS AA, row 5; cash flow 181.22
         {2, 5, "BONDS AA", 2083, 2083, 2083, 0, 0, 0, 0, 10, 5, 10, 10},
         // d 1: WAREHOUSE, row 6; h 0, a 26, b 39, c 50: medium class; g 97, p 81: adjustment
         // 10000; u 49; t 3, i 26, q 3, n 57
         {1, 6, "WAREHOUSE", 126000, 136000, 34000, 102000, 393, 11.3f, 25, 49, 51, 12, 46},
     },
     0x107299,
     12},
    {"YearThreeFarmLandCondoAndBondsBb",
     3,
     0xcf99e,
     26421.8,
     {
         // d 0: FARM LAND, row 7; h 0, a 8, b 46, c 44: small class; g 27, p 72: adjustment 5000; u
         // 24; t 2, i 33, q 0, n 37
         {1, 7, "FARM LAND", 76000, 76000, 3800, 72200, 404, 11.4f, 20, 24, 95, 9, 95},
         // d 2: CONDO, row 1; h 0, a 106, b 33, c 30: small class; g 14, p 79: adjustment 4000; u
         // 5; t 3, i 44, q 3, n 18
         {1, 1, "CONDO", 63000, 63000, 15750, 47250, -267, 11.6f, 25, 5, 38, 36, 61},
         // d 4: BONDS BB, row 9; cash flow 1070.45
         {2, 9, "BONDS BB", 10923, 10923, 10923, 0, 1070, 0, 0, 10, 5, 15, 20},
     },
     0x3a24ea,
     12},
    {"YearThreeStockFarmLandAndBuilding",
     3,
     0x55ccd,
     20291.9,
     {
         // d 4: ABT STOCK, row 2; cash flow 318.19
         {2, 2, "ABT STOCK", 7588, 7588, 7588, 0, 318, 0, 0, 57, 10, 10, 55},
         // d 2: FARM LAND, row 7; h 1, a 61, b 5, c 26: medium class; g 66, p 53: adjustment 8000;
         // u 20; t 2, i 61, q 1, n 95
         {1, 7, "FARM LAND", 161000, 161000, 16100, 144900, 1240, 12, 20, 20, 10, 41, 21},
         // d 0: BUILDING, row 4; h 0, a 84, b 22, c 49: large class; g 26, p 24: adjustment 17000;
         // u 60; t 4, i 97, q 1, n 74
         {1, 4, "BUILDING", 740000, 740000, 74000, 666000, 10744, 12.7f, 30, 60, 56, 6, 45},
     },
     0xce7fa9,
     12},
};

void PrintTo(const Drawing &d, std::ostream *os) {
    *os << d.name;
}

class DrawOrder : public Offers, public ::testing::WithParamInterface<Drawing> {
  protected:
    void start(const Drawing &d) {
        gs.year = d.year;
        random_state = d.state;
        clock_seconds = d.clock;
        clock_step = 0.37;
        gs.offers_made = 0;
    }
    static void expect_same(const OfferRecord &got, const OfferRecord &want) {
        SCOPED_TRACE(want.name);
        EXPECT_EQ(got.category, want.category);
        EXPECT_EQ(got.row, want.row);
        EXPECT_EQ(got.name, want.name);
        EXPECT_EQ(got.market_value, want.market_value);
        EXPECT_EQ(got.price, want.price);
        EXPECT_EQ(got.down_payment, want.down_payment);
        EXPECT_EQ(got.loan, want.loan);
        EXPECT_EQ(got.net_cash_flow, want.net_cash_flow);
        EXPECT_EQ(got.risk_up, want.risk_up);
        EXPECT_EQ(got.risk_ap, want.risk_ap);
        EXPECT_EQ(got.risk_dwn, want.risk_dwn);
        EXPECT_EQ(got.risk_dep, want.risk_dep);
        EXPECT_EQ(got.term_years, want.term_years);
        EXPECT_EQ(got.rate_percent, want.rate_percent);
    }
};

TEST_P(DrawOrder, FreshOffersAreTheWorkedOnes) {
    const Drawing &d = GetParam();
    start(d);
    show_offers();
    for (int k = 1; k <= 3; ++k) expect_same(gs.offer_records[k], d.expected[k - 1]);
    EXPECT_EQ(random_state, d.end_state);
    EXPECT_NEAR(clock_seconds - d.clock, 0.37 * d.clock_readings, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Worked, DrawOrder, ::testing::ValuesIn(kDrawings),
                         [](const auto &info) { return std::string(info.param.name); });

// Shown again, the records stay as they are and only the three positions'
// category and row draws are made, each row draw after a reseed: from the
// second worked drawing's end, state 0x107299, to 0xcc870f.
TEST_F(Offers, OffersShownAgainStillMakeTheirPositionDraws) {
    const Drawing &d = kDrawings[1];
    gs.year = d.year;
    random_state = d.state;
    clock_seconds = d.clock;
    clock_step = 0.37;
    show_offers();
    const auto records = gs.offer_records;
    ASSERT_EQ(random_state, 0x107299u);

    gs.offers_made = 1;
    show_offers();
    EXPECT_EQ(random_state, 0xcc870fu);
    EXPECT_NEAR(clock_seconds - d.clock, 0.37 * (12 + 3), 1e-6);
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(gs.offer_records[k].name, records[k].name);
        EXPECT_EQ(gs.offer_records[k].price, records[k].price);
        EXPECT_EQ(gs.offer_records[k].net_cash_flow, records[k].net_cash_flow);
        EXPECT_EQ(gs.offer_records[k].risk_dep, records[k].risk_dep);
    }
}

// Many offers from a clock that moves on between readings.
class ManyOffers : public Offers {
  protected:
    static constexpr int kDrawings = 2000;
    std::map<int, int> categories;
    std::map<std::pair<int, int>, int> rows;
    std::map<int, int> terms;
    std::vector<OfferRecord> offers;
    int cut_sentences = 0; // sentences not shown whole

    static int letters(const std::string &s) {
        return static_cast<int>(std::count_if(s.begin(), s.end(), [](char c) { return c != ' '; }));
    }

    void make_offers(float year) {
        gs.year = year;
        clock_step = 0.01;
        for (int n = 0; n < kDrawings; ++n) {
            clear_screen();
            show_offers();
            for (int k = 1; k <= 3; ++k) {
                const OfferRecord &o = gs.offer_records[k];
                ++categories[static_cast<int>(o.category)];
                ++rows[{static_cast<int>(o.category), static_cast<int>(o.row)}];
                if (o.category == 1) ++terms[static_cast<int>(o.term_years)];
                offers.push_back(o);
                std::string shown = text_at(4 * k + 1, 13, 68) + text_at(4 * k + 2, 13, 68) +
                                    text_at(4 * k + 3, 13, 30);
                if (letters(shown) != letters(offer_sentence(load_offer(k)))) ++cut_sentences;
            }
        }
    }
};

TEST_F(ManyOffers, CategoriesAndRowsComeUpInTheirShares) {
    make_offers(3);
    const double total = 3.0 * kDrawings;
    EXPECT_NEAR(categories[1] / total, 0.6, 0.05);
    EXPECT_NEAR(categories[2] / total, 0.2, 0.05);
    EXPECT_NEAR(categories[3] / total, 0.2, 0.05);
    EXPECT_EQ(categories.size(), 3u);
    EXPECT_EQ(cut_sentences, 0);
    for (int c = 1; c <= 3; ++c)
        for (int r = 1; r <= 10; ++r) {
            double share = rows[{c, r}] / static_cast<double>(categories[c]);
            EXPECT_NEAR(share, 0.1, 0.05) << "category " << c << " row " << r;
        }
}

TEST_F(ManyOffers, RealEstateNumbersStayInTheirRules) {
    make_offers(3);
    int differing = 0, real_estate = 0;
    std::set<float> farm_classes;
    for (const OfferRecord &o : offers) {
        if (o.category != 1) continue;
        ++real_estate;
        SCOPED_TRACE(o.name + " " + number_to_text(o.market_value));
        const float mv = o.market_value;
        EXPECT_EQ(std::fmod(mv, 1000.0f), 0);
        if (o.name == "BUILDING" || o.name == "STRIP MALL") {
            EXPECT_EQ(std::fmod(mv, 10000.0f), 0);
            EXPECT_TRUE(mv >= 250000 && mv <= 990000);
        } else if (o.name == "FOURPLEX" || o.name == "OFFICE-BDG" || o.name == "WAREHOUSE") {
            EXPECT_TRUE(mv >= 100000 && mv <= 249000);
        } else if (o.name == "FARM LAND") {
            EXPECT_TRUE((mv >= 30000 && mv <= 99000) || (mv >= 100000 && mv <= 249000));
            farm_classes.insert(mv >= 100000 ? 2.0f : 1.0f);
        } else {
            EXPECT_TRUE(mv >= 30000 && mv <= 99000);
        }
        if (o.price != mv) {
            ++differing;
            EXPECT_EQ(std::fmod(o.price, 1000.0f), 0);
            EXPECT_LE(std::fabs(o.price - mv), 0.099f * mv);
        }
        float share = o.down_payment / o.price;
        EXPECT_TRUE(share == 0.05f || share == 0.1f || share == 0.2f || share == 0.25f) << share;
        EXPECT_EQ(o.loan, o.price - o.down_payment);
        EXPECT_GE(o.net_cash_flow, -0.05f * o.down_payment);
        EXPECT_LE(o.net_cash_flow, 0.18f * o.down_payment);
        EXPECT_EQ(o.net_cash_flow, std::trunc(o.net_cash_flow));
        EXPECT_TRUE(o.risk_up >= 5 && o.risk_up <= 65);
        // Below 70, except that the highest chance of a rise leaves a fall of 5.
        EXPECT_LE(o.risk_up + o.risk_dwn, o.risk_up == 65 ? 70 : 69);
        EXPECT_GE(o.risk_dwn, 5);
        EXPECT_TRUE(o.risk_ap >= 5 && o.risk_ap <= 95);
        EXPECT_TRUE(o.risk_dep >= 5 && o.risk_dep <= 95);
        EXPECT_GE(o.rate_percent, 10.8f);
        EXPECT_LE(o.rate_percent, 12.8f);
        std::string rate = number_to_text(o.rate_percent);
        EXPECT_LE(rate.size(), 5u);
        EXPECT_TRUE(rate.size() == 3 || rate[3] == '.') << rate;
    }
    EXPECT_EQ(farm_classes.size(), 2u);
    // 14 draws in 100 change the price (but an adjustment can be 0).
    EXPECT_GT(differing, real_estate * 0.05);
    EXPECT_LT(differing, real_estate * 0.20);
}

TEST_F(ManyOffers, StockAndOilOffersAreBoughtOutright) {
    make_offers(3);
    for (const OfferRecord &o : offers) {
        if (o.category == 1) continue;
        SCOPED_TRACE(o.name + " " + number_to_text(o.price));
        EXPECT_TRUE(o.price >= 1000 && o.price <= 49999);
        EXPECT_EQ(o.market_value, o.price);
        EXPECT_EQ(o.down_payment, o.price);
        EXPECT_EQ(o.loan, 0);
        EXPECT_TRUE(o.net_cash_flow == 0 || o.net_cash_flow >= 200);
        EXPECT_LE(o.net_cash_flow, 0.098f * o.price);
        if (o.name.starts_with("BONDS")) continue;
        EXPECT_LE(o.net_cash_flow, 0.05f * o.price);
        EXPECT_TRUE(o.risk_up >= 1 && o.risk_up <= 65);
        EXPECT_TRUE(o.risk_ap >= 5 && o.risk_ap <= 65);
        EXPECT_TRUE(o.risk_dep >= 5 && o.risk_dep <= 95);
    }
}

TEST_F(ManyOffers, ShortLoanTermsOnlyFromYearEleven) {
    make_offers(10);
    EXPECT_EQ(terms.size(), 3u);
    for (int t : {20, 25, 30}) EXPECT_GT(terms[t], 0) << t;
    terms.clear();
    make_offers(11);
    EXPECT_EQ(terms.size(), 5u);
    for (int t : {10, 15, 20, 25, 30}) EXPECT_GT(terms[t], 0) << t;
}

} // namespace
} // namespace cap
