// SPDX-License-Identifier: MIT
// Reading the saved-game files: lines of comma-separated items, each line
// ended by CR LF.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "persist/file_access.h"

namespace cap {

// The longest line the saved-game files may hold, in bytes.
constexpr std::size_t kMaxLineLength = 4096;

// Far beyond any amount a game of twenty years reaches, and far enough below
// the largest single-precision number that a year end cannot overflow it.
constexpr double kLargestAmount = 1e15;

// What an item of a line must be.
enum class ItemKind {
    Number,     // an unquoted number: 105000, -1234.5, 1.234568E+07
    Text,       // a quoted text
    NumberText, // a quoted text holding a number, or empty: " 93", ""
};

// The items of the first lines of a file already read (read_file), line by line
// as the layout gives them, in order. A quoted item is the text between its quotes, an unquoted
// one the text up to the next comma without the blanks around it. Lines after
// the layout are not read. A missing line, a line with fewer or more items than
// its layout, an item not of its kind, and control bytes in an item are run
// errors naming the file (shown on the screen; the program ends).
std::vector<std::string> read_layout(InputFile &input,
                                     const std::vector<std::vector<ItemKind>> &lines);

// The bytes read_layout needs at most for a layout of `lines` lines.
std::size_t layout_bytes(std::size_t lines);

// True when the whole text (blanks around it aside) is one number; reads nothing.
bool is_number_text(const std::string &text);

// The value of a number item in single precision; a value that is not finite
// or beyond kLargestAmount is a run error naming the file and the item.
float number_item(const std::string &file, const std::string &item, const std::string &what);

} // namespace cap
