// SPDX-License-Identifier: MIT
// The built-in offer catalog: three tables of ten rows.
#pragma once
#include <string>

namespace cap {

// The fields of one catalog row; pieces a row does not have are empty.
struct CatalogRow {
    std::string opening; // real estate, stocks and bonds ("INVEST $" for oil and gas)
    std::string name;
    std::string rate_piece;   // real estate
    std::string price_piece;  // stocks and bonds
    std::string link_piece;   // stocks and bonds
    std::string income_piece; // stocks and bonds
    std::string middle_piece; // oil and gas
    std::string yield_piece;  // oil and gas
};

// category 1-3, row 1-10.
const CatalogRow &catalog_row(int category, int row);

} // namespace cap
