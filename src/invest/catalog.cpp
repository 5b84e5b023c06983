// SPDX-License-Identifier: MIT
#include "invest/catalog.h"

#include <algorithm>
#include <array>

namespace cap {
namespace {

// Holds the wording of the offers as three tables of sentence pieces, which offer_sentence in
// offers.cpp joins with the figures of an offer. Three small builders fill only the pieces their
// kind uses and leave the rest empty; catalog_row is the one way in and turns a category and row
// counted from 1 into a table entry. The names are more than wording: offers.cpp compares them to
// choose price ranges, bond income and bond risks, so renaming one here changes how its offer is
// made.
CatalogRow real_estate(const char *opening, const char *name, const char *rate_piece) {
    CatalogRow r;
    r.opening = opening;
    r.name = name;
    r.rate_piece = rate_piece;
    return r;
}

// The price goes between price_piece and link_piece, and the income after income_piece. The link
// and income pieces meet directly, so the blank at the end of the link is what parts " WITH A "
// from "DIVIDEND OF $".
CatalogRow stock_bond(const char *opening, const char *name, const char *price_piece,
                      const char *link_piece, const char *income_piece) {
    CatalogRow r;
    r.opening = opening;
    r.name = name;
    r.price_piece = price_piece;
    r.link_piece = link_piece;
    r.income_piece = income_piece;
    return r;
}

// The arguments follow the order of the sentence: opening, price, middle piece, name, yield piece,
// cash flow. The opening is the same for all of these rows, so it is set here.
CatalogRow oil_gas(const char *middle_piece, const char *name, const char *yield_piece) {
    CatalogRow r;
    r.opening = "INVEST $";
    r.middle_piece = middle_piece;
    r.name = name;
    r.yield_piece = yield_piece;
    return r;
}

using Table = std::array<CatalogRow, 10>;

// Every piece is joined to its neighbours with nothing between them, so the
// blanks at either end of a piece are the only spaces in the sentence.
const std::array<Table, 3> &tables() {
    // Built on the first call and kept until the program ends, so references to its rows stay
    // valid. The order is part of the data: an offer record keeps the row number and looks its
    // sentence up again, so moving rows would give an existing record another text beside its old
    // name and figures. A table with fewer than ten entries would still compile and end in empty
    // rows.
    static const std::array<Table, 3> all = {{
        {{
            real_estate("BUY A ", "CONDO", " % FOR "),
            real_estate("BUY A ", "DUPLEX", "% FOR"),
            real_estate("PURCHASE A ", "TRIPLEX", "% FOR"),
            real_estate("BUY A ", "BUILDING", "% FOR"),
            real_estate("BUY A ", "FOURPLEX", "% FOR"),
            real_estate("BUY A ", "WAREHOUSE", "% FOR"),
            real_estate("PURCHASE ", "FARM LAND", "% FOR"),
            real_estate("BUY AN ", "OFFICE-BDG", "% FOR"),
            real_estate("BUY A ", "STRIP MALL", "% FOR"),
            real_estate("PURCHASE A ", "HOUSE", "% FOR"),
        }},
        {{
            stock_bond("PURCHASE 200 SHARES OF ", "CBS STOCK", " FOR $", " WITH A ",
                       "DIVIDEND OF $"),
            stock_bond("PURCHASE 200 SHARES OF ", "ABT STOCK", " FOR $", " WITH A ",
                       "DIVIDEND OF $"),
            stock_bond("PURCHASE 200 SHARES OF ", "IBM STOCK", " FOR $", " WITH A ",
                       "DIVIDEND OF $"),
            stock_bond("PURCHASE 200 SHARES OF ", "ZEB STOCK", " FOR $", " WITH A ",
                       "DIVIDEND OF $"),
            stock_bond("PURCHASE 1000 ", "BONDS AA", " RATED FOR $", " WITH ANNUAL ",
                       "INTEREST OF $"),
            stock_bond("PURCHASE 200 SHARES OF ", "ZAO STOCK", " FOR $", " WITH A ",
                       "DIVIDEND OF $"),
            stock_bond("PURCHASE 200 SHARES OF ", "RBG STOCK", " FOR $", " WITH A ",
                       "DIVIDEND OF $"),
            stock_bond("PURCHASE 200 SHARES OF ", "PSI STOCK", " FOR $", " WITH AN ANNUAL ",
                       "DIVIDEND OF $"),
            stock_bond("PURCHASE 1000 ", "BONDS BB", " RATED FOR $", " WITH AN ANNUAL ",
                       "INTEREST OF $"),
            stock_bond("PURCHASE 200 SHARES OF ", "LVT STOCK", " FOR $", " WITH A ",
                       "DIVIDEND OF $"),
        }},
        {{
            oil_gas(" IN A PARTNERSHIP FOR EXPLORATORY DRILLING OF ", "OIL",
                    " THAT YIELDS NET CASH FLOW OF $"),
            oil_gas(" IN A PARTNERSHIP THAT WILL PROVIDE ", "GAS",
                    " PIPELINES TO NORTH EAST FRANCE WITH A NCF OF $"),
            oil_gas(" IN MINERAL RIGHTS FOR ", "OIL", " THAT YIELDS NET CASH FLOW OF $"),
            oil_gas(" IN A PARTNERSHIP FOR EXPLORATORY DRILLING OF ", "GAS",
                    " THAT YIELDS A NET CASH FLOW OF $"),
            oil_gas(" IN A PARTNERSHIP FOR EXPLORATORY DRILLING OF ", "OIL",
                    " THAT YIELDS NET CASH FLOW OF $"),
            oil_gas(" IN A WILDCAT PARTNERSHIP TO FIND ", "OIL",
                    " THAT YIELDS A NET CASH FLOW OF $"),
            oil_gas(" IN AN ALASKAN NATURAL ", "GAS", " FIELD THAT YIELDS A NET CASH FLOW OF $"),
            oil_gas(" IN A PARTNERSHIP THAT WILL PROVIDE ", "GAS",
                    " PIPELINES TO NORTH EAST FRANCE WITH AN NCF OF $"),
            oil_gas(" IN MINERAL RIGHTS FOR ", "GAS", " DRILLING THAT YIELDS NET CASH FLOW OF $"),
            oil_gas(" IN A PARTNERSHIP FOR EXPLORATORY DRILLING OF ", "OIL",
                    " THAT YIELDS NET CASH FLOW OF $"),
        }},
    }};
    return all;
}

} // namespace

// Out-of-range arguments (a damaged offer record, say) are clamped to the
// nearest table and row rather than read outside the tables.
const CatalogRow &catalog_row(int category, int row) {
    category = std::clamp(category, 1, 3);
    row = std::clamp(row, 1, 10);
    // Category 2, row 5 reads tables()[1][4], the "BONDS AA" row; category 0, row 12 is first
    // clamped to 1 and 10 and gives "HOUSE".
    return tables()[category - 1][row - 1];
}

} // namespace cap
