// SPDX-License-Identifier: MIT
#include "console/number_text.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace cap {

namespace {

// The list form of `d`, a number's first significant digits already rounded,
// whose first digit stands for 10^exponent; `sign` is "-" or " ".
std::string from_digits(std::string out, std::string d, int exponent, int digits) {
    while (d.size() > 1 && d.back() == '0') d.pop_back();

    int len = static_cast<int>(d.size());
    int m = exponent - (len - 1); // power of ten of the last digit
    if (m >= -digits && m <= digits && len + m <= digits) {
        int whole = len + m;
        if (whole >= 1) {
            std::string s = d.substr(0, std::min(len, whole));
            if (len < whole) s.append(whole - len, '0');
            if (len > whole) s.append(".").append(d, whole);
            return out + s;
        }
        return out + "." + std::string(-whole, '0') + d;
    }
    std::string s(1, d[0]);
    if (len > 1) s.append(".").append(d, 1);
    int e = m + len - 1;
    char ebuf[16];
    std::snprintf(ebuf, sizeof ebuf, "E%c%02d", e < 0 ? '-' : '+', std::abs(e));
    return out + s + ebuf;
}

// List form with `digits` significant digits, rounding a following digit of 5
// or more up, from the exact decimal value of the number.
std::string list_form(double value, int digits) {
    std::string out = value < 0 ? "-" : " ";
    double magnitude = std::fabs(value);
    if (!std::isfinite(magnitude)) return out + (std::isnan(magnitude) ? "NAN" : "INF");
    if (magnitude == 0) return out + "0";

    // glibc prints the exact binary value; 120 digits cover every float and
    // are far more than the rounding below needs for a double.
    char buf[160];
    std::snprintf(buf, sizeof buf, "%.120e", magnitude);
    std::string mantissa;
    const char *p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') mantissa += *p;
    int exponent = std::atoi(p + 1); // power of ten of the first digit

    std::string d = mantissa.substr(0, digits);
    if (mantissa[digits] >= '5') {
        int i = digits - 1;
        while (i >= 0 && d[i] == '9') d[i--] = '0';
        if (i < 0) {
            d.insert(d.begin(), '1');
            d.pop_back();
            ++exponent;
        } else {
            ++d[i];
        }
    }
    return from_digits(out, d, exponent, digits);
}

// The same seven digits of a float from integer arithmetic, exact because a
// float is m * 2^e with m below 2^24: m * 10^k * 2^e is split into a whole
// part and a remainder compared with one half. Far faster than printing 120
// digits; the floats nearest zero (below 1e-38) are left to list_form.
__extension__ typedef unsigned __int128 Wide;

constexpr int kMaxPower5 = 44; // m * 5^44 still fits in 128 bits

struct Powers {
    Wide of5[kMaxPower5 + 1];
    Wide of10[33];
    constexpr Powers() : of5{}, of10{} {
        of5[0] = of10[0] = 1;
        for (int i = 1; i <= kMaxPower5; ++i) of5[i] = of5[i - 1] * 5;
        for (int i = 1; i <= 32; ++i) of10[i] = of10[i - 1] * 10;
    }
};
constexpr Powers kPowers;

// The first seven digits of magnitude (m * 2^e) taken as if its first digit
// stood for 10^exponent, and whether the rest is one half or more; false when
// the arithmetic does not reach that far.
bool seven_digits(std::uint32_t m, int e, int exponent, std::uint32_t &whole, bool &round_up) {
    const int k = 6 - exponent; // whole = floor(m * 2^e * 10^k)
    if (k >= 0) {
        if (k > kMaxPower5) return false;
        const Wide n = static_cast<Wide>(m) * kPowers.of5[k]; // times 2^(e + k)
        const int shift = e + k;
        if (shift >= 0) { // a whole number: nothing to round
            if (shift > 30 || n >= (static_cast<Wide>(100000000u) >> shift)) return false;
            whole = static_cast<std::uint32_t>(n << shift);
            round_up = false;
            return true;
        }
        if (shift < -127) return false;
        const Wide q = n >> -shift;
        if (q >= 100000000u) return false;
        const Wide rest = n - (q << -shift);
        whole = static_cast<std::uint32_t>(q);
        round_up = rest >= (static_cast<Wide>(1) << (-shift - 1));
        return true;
    }
    if (e < 0 || -k > 32) return false;
    const Wide x = static_cast<Wide>(m) << e; // below 2^128 for every finite float
    const Wide d = kPowers.of10[-k];
    if (x >> 64 == 0 && -k <= 18) { // 64 bits suffice, doubled remainder included
        const std::uint64_t x64 = static_cast<std::uint64_t>(x);
        const std::uint64_t d64 = static_cast<std::uint64_t>(d);
        if (x64 / d64 >= 100000000u) return false;
        whole = static_cast<std::uint32_t>(x64 / d64);
        round_up = 2 * (x64 % d64) >= d64;
    } else {
        const Wide q = x / d;
        if (q >= 100000000u) return false;
        whole = static_cast<std::uint32_t>(q);
        round_up = 2 * (x - q * d) >= d;
    }
    return true;
}

std::string float_list_form(float value) {
    const float magnitude = std::fabs(value);
    if (!std::isfinite(magnitude) || magnitude < 1e-38f) return list_form(value, 7);
    std::string out = value < 0 ? "-" : " ";

    int binary_exponent = 0;
    const float fraction = std::frexp(magnitude, &binary_exponent); // in [0.5, 1)
    const auto m = static_cast<std::uint32_t>(std::ldexp(fraction, 24));
    const int e = binary_exponent - 24;

    // The decimal exponent of the first digit: the logarithm's guess, then
    // corrected until the whole part has exactly seven digits.
    int exponent = static_cast<int>(std::floor(std::log10(static_cast<double>(magnitude))));
    std::uint32_t whole = 0;
    bool round_up = false;
    for (int tries = 0;; ++tries) {
        if (tries == 3 || !seven_digits(m, e, exponent, whole, round_up))
            return list_form(value, 7);
        if (whole < 1000000u)
            --exponent;
        else if (whole >= 10000000u)
            ++exponent;
        else
            break;
    }
    if (round_up && ++whole == 10000000u) {
        whole = 1000000u;
        ++exponent;
    }
    char d[8];
    for (int i = 6; i >= 0; --i, whole /= 10) d[i] = static_cast<char>('0' + whole % 10);
    d[7] = 0;
    return from_digits(out, d, exponent, 7);
}

} // namespace

std::string number_to_text(float value) {
    return float_list_form(value);
}

std::string number_to_text_double(double value) {
    return list_form(value, 16);
}

double text_to_number(const std::string &text) {
    std::size_t i = 0, n = text.size();
    while (i < n && text[i] == ' ') ++i;
    std::string num;
    if (i < n && (text[i] == '+' || text[i] == '-')) num += text[i++];
    bool point = false, digit = false;
    for (; i < n; ++i) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            digit = true;
            num += c;
        } else if (c == '.' && !point) {
            point = true;
            num += c;
        } else {
            break;
        }
    }
    if (!digit) return 0;
    if (i < n && (text[i] == 'E' || text[i] == 'e')) {
        std::size_t j = i + 1;
        std::string exp = "e";
        if (j < n && (text[j] == '+' || text[j] == '-')) exp += text[j++];
        // Every digit of the exponent counts; past six significant ones the
        // value is beyond any double either way, so the exponent saturates.
        std::size_t start = j;
        while (j < n && text[j] == '0') ++j;
        std::string digits;
        for (; j < n && text[j] >= '0' && text[j] <= '9'; ++j)
            if (digits.size() < 7) digits += text[j];
        if (digits.size() > 6) digits = "999999";
        if (j > start) num += exp + (digits.empty() ? "0" : digits);
    }
    return std::strtod(num.c_str(), nullptr);
}

std::string format_using(const std::string &pattern, float value) {
    std::string out;
    std::size_t i = 0;
    while (i < pattern.size()) {
        if (pattern[i] == '+' && i + 1 < pattern.size() && pattern[i + 1] == '#') {
            std::size_t width = 1;
            while (i + width < pattern.size() && pattern[i + width] == '#') ++width;
            double whole = std::round(static_cast<double>(value));
            char digits[64];
            std::snprintf(digits, sizeof digits, "%.0f", std::fabs(whole));
            std::string field = std::string(whole < 0 ? "-" : "+") + digits;
            if (field.size() > width)
                field = "%" + field;
            else
                field.insert(0, width - field.size(), ' ');
            out += field;
            i += width;
        } else {
            out += pattern[i++];
        }
    }
    return out;
}

} // namespace cap
