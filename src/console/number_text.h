// SPDX-License-Identifier: MIT
// The list form of numbers and its reading back.
#pragma once
#include <string>

namespace cap {

// List form of a single-precision number: sign position, at most 7 significant
// digits, no "0" before the point, exponent form beyond 7 digits.
std::string number_to_text(float value);

// The same for a double-precision number, with up to 16 significant digits
// (the high-score table shows its scores this way).
std::string number_to_text_double(double value);

// Leading numeric value of a text, 0 when there is none.
double text_to_number(const std::string &text);

// The field text of write_using for one pattern (no line break).
std::string format_using(const std::string &pattern, float value);

} // namespace cap
