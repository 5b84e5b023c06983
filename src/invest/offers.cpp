// SPDX-License-Identifier: MIT
#include "invest/offers.h"

#include <algorithm>
#include <cmath>

#include "console/number_text.h"
#include "console/random.h"
#include "console/screen.h"
#include "invest/catalog.h"
#include "invest/offer_colours.h"
#include "state/game_state.h"

namespace cap {
namespace {

// floor(random_unit × n), in single precision like every game number.
float draw(float n) {
    return std::floor(random_unit() * n);
}

// An index outside 1 to 3 is pulled to the nearest end, so record() stays within the three offers:
// 0 gives 1 and 7 gives 3.
int position(int k) {
    return std::clamp(k, 1, 3);
}

OfferRecord &record(int k) {
    return gs.offer_records[position(k)];
}

const CatalogRow &row_of(const OfferRecord &offer) {
    return catalog_row(static_cast<int>(offer.category), static_cast<int>(offer.row));
}

// The characters of s from position `from` (counted from 1), at most `count`;
// nothing for positions beyond the end.
std::string piece(const std::string &s, int from, int count) {
    // These tests must precede the casts: substr throws when its start lies past the end, and a
    // negative count would turn into a huge one and take the whole rest.
    if (from < 1 || count <= 0 || static_cast<std::size_t>(from) > s.size()) return {};
    return s.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(count));
}

bool blank_at(const std::string &s, int pos) {
    return pos >= 1 && static_cast<std::size_t>(pos) <= s.size() && s[pos - 1] == ' ';
}

// The first blank among positions from..from+7, or `otherwise`.
int first_blank(const std::string &s, int from, int otherwise) {
    // Eight positions are tried, both ends included; from 60 that is 60 to 67.
    for (int pos = from; pos <= from + 7; ++pos)
        if (blank_at(s, pos)) return pos;
    return otherwise;
}

void write_risk_line(const OfferRecord &offer, int k) {
    set_risk_line_colours();
    move_cursor(4 * k + 3, 43);
    write_text("RISK:");
    write_number(offer.risk_up);
    write_text("UP");
    write_number(offer.risk_ap);
    write_text("AP");
    write_number(offer.risk_dwn);
    write_text("DWN");
    write_number(offer.risk_dep);
    write_line("DEP");
    set_normal_colours();
}

} // namespace

// The single-precision millionth lies just below 1e-6 and is applied to the
// exact product, so an exact multiple of a million floors one lower.
float price_adjustment(float market_value, float p) {
    // For example, 250000 with p 30 gives a product of 7500000, floored to 7, so 7000. An exact
    // five million (100000 with p 50) comes out just under 5 and gives 4000.
    double product = static_cast<double>(market_value) * static_cast<double>(p);
    return 1000.0f * static_cast<float>(std::floor(product * static_cast<double>(0.000001f)));
}

void show_offers() {
    for (int k = 1; k <= 3; ++k) {
        OfferRecord &rec = gs.offer_records[k];
        bool again = gs.offers_made > 0;

        // Both draws are made even when the records are shown again, so the
        // generator moves on the same way in either case.
        float d = draw(5);
        // Of the five values of d, 0 to 2 give real estate, 3 gives oil and gas and 4 gives stocks
        // and bonds.
        float category = d <= 2 ? 1.0f : (d == 3 ? 3.0f : 2.0f);
        if (again) category = rec.category;
        reseed_from_clock();
        float r = draw(10);
        // Catalog rows count from 1 to 10, so a drawn 0 stands for row 10.
        if (r == 0) r = 10;
        if (again) r = rec.row;
        // The row must be in the record before an offer is made, since both make functions look up
        // their catalog row through it.
        rec.row = r;

        if (gs.bought[k] != 0) set_bought_label_colours();
        move_cursor(4 * k + 1, 9);
        write_line(std::string(" ").append(std::to_string(k)).append("."));
        set_normal_colours();

        OfferRecord offer;
        if (again) {
            offer = load_offer(k);
        } else {
            // The category is stored first because make_stock_oil_offer reads it from the record
            // to choose between its two tables.
            rec.category = category;
            offer = category == 1 ? make_real_estate_offer(k) : make_stock_oil_offer(k);
        }

        // The sentence takes rows 4k+1 to 4k+3. Its third piece has at most 25 characters from
        // column 13, so it ends by column 37 and leaves room for the risk text at column 43 of the
        // same row.
        show_offer_text(offer_sentence(offer), 4 * k + 1);
        write_risk_line(offer, k);
    }
}

OfferRecord make_real_estate_offer(int k) {
    OfferRecord &rec = record(k);
    reseed_from_clock();
    const CatalogRow &row = catalog_row(1, static_cast<int>(rec.row));
    rec.name = row.name;
    rec.category = 1;

    // All four numbers are drawn whatever the property, so each kind uses up the same number of
    // draws. h matters for FARM LAND alone, which falls in the middle price class when h is 1 and
    // in the lowest when it is 0.
    float h = draw(2);
    float a = draw(150);
    float b = draw(70);
    float c = draw(75);
    const std::string &n = rec.name;
    if (n == "BUILDING" || n == "STRIP MALL")
        rec.market_value = 250000.0f + 10000.0f * c;
    else if (n == "FOURPLEX" || n == "OFFICE-BDG" || n == "WAREHOUSE" ||
             (n == "FARM LAND" && h == 1))
        rec.market_value = 100000.0f + 1000.0f * a;
    else
        rec.market_value = 30000.0f + 1000.0f * b;

    float g = draw(100);
    float p = draw(100);
    if (p == 0) p = 1;
    float adjustment = price_adjustment(rec.market_value, p);
    // g from 96 up puts the price above the market value, 86 to 95 puts it below, and the
    // remaining 86 values leave the two equal.
    if (g >= 96)
        rec.price = rec.market_value + adjustment;
    else if (g >= 86)
        rec.price = rec.market_value - adjustment;
    else
        rec.price = rec.market_value;

    reseed_from_clock();
    float u = draw(66);
    if (u < 5) u = 5;
    rec.risk_up = u;
    // The range shrinks as the chance of a rise grows, so that up and down together come to 70 at
    // most: with u 65 the down risk is exactly 5.
    rec.risk_dwn = std::trunc(random_unit() * (65.0f - u) + 5.0f);
    rec.risk_ap = draw(91) + 5.0f;
    rec.risk_dep = draw(91) + 5.0f;

    reseed_from_clock();
    float t = draw(5);
    // Before year 11 a second draw replaces the first and gives t 2 to 4, so terms of 20, 25 or 30
    // years; from year 11 on t may also be 0 or 1, for 10 or 15 years.
    if (gs.year < 11) t = draw(3) + 2.0f;
    rec.term_years = 10.0f + 5.0f * t;

    float i = draw(100);
    if (i == 0) i = 1;
    // The rate is prime plus 2 plus up to 1.98, cut to one decimal: prime 8.8 with i 52 makes
    // 11.84, so 11.8.
    float rate = std::trunc((gs.prime_rate + 2.0f + i * 0.02f) * 10.0f) * 0.1f;
    rec.rate_percent = static_cast<float>(text_to_number(number_to_text(rate)));

    static const float kDownShares[4] = {0.05f, 0.1f, 0.2f, 0.25f};
    float q = draw(4);
    rec.down_payment = rec.price * kDownShares[static_cast<int>(q)];
    rec.loan = rec.price - rec.down_payment;

    reseed_from_clock();
    float chance = draw(100);
    float flow;
    if (chance >= 25)
        flow = rec.down_payment * random_unit() * 0.18f;
    else
        flow = -rec.down_payment * random_unit() * 0.05f;
    // Truncation goes toward zero, so a loss of -120.7 becomes -120.
    rec.net_cash_flow = std::trunc(flow);
    rec.down_payment = std::trunc(rec.down_payment);

    return load_offer(k);
}

OfferRecord make_stock_oil_offer(int k) {
    OfferRecord &rec = record(k);
    rec.category = rec.category == 3 ? 3.0f : 2.0f;
    rec.loan = 0;
    const CatalogRow &row = catalog_row(static_cast<int>(rec.category), static_cast<int>(rec.row));

    rec.price = draw(49000) + 1000.0f;
    rec.market_value = rec.price;
    // The down payment is the full price and the loan is 0, so buying takes the whole price out of
    // cash.
    rec.down_payment = rec.price;

    // Other rows yield up to 5 percent of the price, while bonds follow the prime rate: at 8.8
    // percent a price of 10000 brings about 870 for AA and 980 for BB.
    float flow = random_unit() * rec.price * 0.05f;
    if (row.name == "BONDS AA")
        flow = rec.price * (gs.prime_rate - 0.1f) * 0.01f;
    else if (row.name == "BONDS BB")
        flow = rec.price * (1.0f + gs.prime_rate) * 0.01f;
    rec.net_cash_flow = std::trunc(flow);
    // A small yield counts as none: 199 becomes 0, 200 stays.
    if (rec.net_cash_flow < 200) rec.net_cash_flow = 0;

    reseed_from_clock();
    float u = draw(66);
    if (u == 0) u = 2;
    rec.risk_up = u;
    rec.risk_dwn = std::trunc(random_unit() * (65.0f - u) + 5.0f);
    rec.risk_ap = draw(61) + 5.0f;
    rec.risk_dep = draw(91) + 5.0f;

    // Bonds have fixed risks that replace the drawn ones; the draws above are made for them all
    // the same.
    if (row.name == "BONDS BB") {
        rec.risk_up = 10;
        rec.risk_ap = 5;
        rec.risk_dwn = 15;
        rec.risk_dep = 20;
    } else if (row.name == "BONDS AA") {
        rec.risk_up = 10;
        rec.risk_ap = 5;
        rec.risk_dwn = 10;
        rec.risk_dep = 10;
    }

    rec.name = row.name;
    // No loan: a purchase copies these into the holding, where nothing reads them.
    rec.rate_percent = 0;
    rec.term_years = 0;

    return load_offer(k);
}

OfferRecord load_offer(int k) {
    // The year is set in a copy, so the kept record does not change and the caller may hold the
    // result while the records move on.
    OfferRecord offer = record(k);
    offer.year = gs.year;
    return offer;
}

void show_offer_text(const std::string &sentence, int first_row) {
    const std::string &s = sentence;
    // With a blank at 64 the first row takes 1 to 64 and the second starts at 65, looking for its
    // own blank from 125 to 132. Without a blank in reach the row is simply cut, after 60
    // characters here and after 59 in the second row.
    int b = first_blank(s, 60, 60);
    move_cursor(first_row, 13);
    write_line(piece(s, 1, b));

    int start = b + 1;
    int e = first_blank(s, start + 60, start + 59);
    move_cursor(first_row + 1, 13);
    write_line(piece(s, start, e - start));

    // A blank at the break is skipped so that the third row does not begin with it; after a cut
    // inside a word e is the next letter and must be kept.
    int third = blank_at(s, e) ? e + 1 : e;
    move_cursor(first_row + 2, 13);
    write_line(piece(s, third, 25));
}

std::string offer_sentence(const OfferRecord &o) {
    const CatalogRow &row = row_of(o);
    auto T = [](float x) { return number_to_text(x); };
    int category = std::clamp(static_cast<int>(o.category), 1, 3);
    if (category == 1)
        return row.opening + row.name + " FOR $" + T(o.price) + " WITH A MARKET VALUE OF $" +
               T(o.market_value) + " AND A DOWN PAYMENT OF $" + T(o.down_payment) +
               "; THE NCF IS $" + T(o.net_cash_flow) + " WITH INTEREST AT" +
               T(o.rate_percent).substr(0, 5) + row.rate_piece + T(o.term_years) + " YEARS.";
    if (category == 2)
        return row.opening + row.name + row.price_piece + T(o.price) + row.link_piece +
               row.income_piece + T(o.net_cash_flow) + ".";
    return row.opening + T(o.price) + row.middle_piece + row.name + row.yield_piece +
           T(o.net_cash_flow) + ".";
}

} // namespace cap
