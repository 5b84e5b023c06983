// SPDX-License-Identifier: MIT
// Reading numbers back from text, and the list form it must read back: any
// text gives the value of its leading number, and every finite
// single-precision number survives number_to_text and text_to_number.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/number_text.h"
#include "fuzz/fuzz_common.h"

namespace {

// The leading number as the game's rules describe it: blanks, a sign, digits
// with at most one point, an exponent of "E", a sign and digits.
double reference_value(const std::string &t) {
    std::size_t i = 0, n = t.size();
    while (i < n && t[i] == ' ') ++i;
    std::string num;
    if (i < n && (t[i] == '+' || t[i] == '-')) num += t[i++];
    bool point = false, digit = false;
    for (; i < n; ++i) {
        if (t[i] >= '0' && t[i] <= '9') {
            digit = true;
            num += t[i];
        } else if (t[i] == '.' && !point) {
            point = true;
            num += t[i];
        } else {
            break;
        }
    }
    if (!digit) return 0;
    if (i < n && (t[i] == 'E' || t[i] == 'e')) {
        std::size_t j = i + 1;
        std::string exp = "e";
        if (j < n && (t[j] == '+' || t[j] == '-')) exp += t[j++];
        std::size_t start = j;
        while (j < n && t[j] >= '0' && t[j] <= '9') exp += t[j++];
        if (j > start) num += exp;
    }
    return std::strtod(num.c_str(), nullptr);
}

bool same(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string text(reinterpret_cast<const char *>(data), size);
    const double value = cap::text_to_number(text);
    const double expected = reference_value(text);
    FUZZ_CHECK(same(value, expected), "'" + text + "' gave " + std::to_string(value) +
                                          ", expected " + std::to_string(expected));

    if (size >= 4) {
        float f;
        std::memcpy(&f, data, sizeof f);
        if (std::isfinite(f)) {
            const std::string form = cap::number_to_text(f);
            FUZZ_CHECK(!form.empty() && (form[0] == ' ' || form[0] == '-'), form);
            FUZZ_CHECK(form.size() <= 14, form);
            FUZZ_CHECK(form.find_first_not_of(" -.0123456789E+") == std::string::npos, form);
            const float back = static_cast<float>(cap::text_to_number(form));
            FUZZ_CHECK(std::isfinite(back), form);
            // Seven significant digits (half a unit of the seventh), then the
            // rounding to single precision once more.
            FUZZ_CHECK(std::fabs(static_cast<double>(back) - f) <= 6.5e-7 * std::fabs(f) ||
                           std::fabs(f) < 1e-37f,
                       form);
            // The list form of the value read back is the same text.
            FUZZ_CHECK(cap::number_to_text(back) == form, form + " / " + cap::number_to_text(back));
        }
    }
    if (size >= 8) {
        double d;
        std::memcpy(&d, data, sizeof d);
        if (std::isfinite(d)) {
            const std::string form = cap::number_to_text_double(d);
            FUZZ_CHECK(!form.empty() && (form[0] == ' ' || form[0] == '-'), form);
            FUZZ_CHECK(form.size() <= 24, form);
        }
    }
    return 0;
}
