// SPDX-License-Identifier: MIT
#include "console/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace cap {

namespace {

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

} // namespace

std::string number_to_text(float value) {
    return list_form(static_cast<double>(value), 7);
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
