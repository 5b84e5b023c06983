// Reading the saved-game files: comma-separated items, each line ended by CR LF.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace cap {

// The longest line the saved-game files may hold, in bytes.
constexpr std::size_t kMaxLineLength = 4096;

// The first `count` items of the file, in order. Items are separated by
// commas or by the line end; a quoted item is the text between its quotes, an
// unquoted one the text up to the next comma without the blanks around it.
// Lines after the last item needed are not read. A missing or unreadable
// file, too few items, an unterminated quote or an overlong line is a run error.
std::vector<std::string> read_items(const std::string &file, std::size_t count);

// The value of a number item in single precision; a value that is not finite
// there is a run error naming the file and what the item holds.
float number_item(const std::string &file, const std::string &item, const std::string &what);

} // namespace cap
