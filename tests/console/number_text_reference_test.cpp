// SPDX-License-Identifier: MIT
// The list form of floats, made fast with integer arithmetic, checked against
// the first way it was written: glibc's exact 120-digit printing, then
// rounding by hand. Any text that differs on any float of the sample fails.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "console/number_text.h"

namespace cap {
namespace {

// The reference: exact decimal expansion, seven digits, a following digit of
// 5 or more rounds up.
std::string reference_list_form(float value) {
    const int digits = 7;
    std::string out = value < 0 ? "-" : " ";
    double magnitude = std::fabs(static_cast<double>(value));
    if (!std::isfinite(magnitude)) return out + (std::isnan(magnitude) ? "NAN" : "INF");
    if (magnitude == 0) return out + "0";

    char buf[160];
    std::snprintf(buf, sizeof buf, "%.120e", magnitude);
    std::string mantissa;
    const char *p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') mantissa += *p;
    int exponent = std::atoi(p + 1);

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
    int m = exponent - (len - 1);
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

float from_bits(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Counts the floats whose text differs and shows the first few.
class AgreesWithTheReference : public ::testing::Test {
  protected:
    void check(float value) {
        ++checked;
        const std::string fast = number_to_text(value);
        const std::string slow = reference_list_form(value);
        if (fast == slow) return;
        if (++differing <= 10) {
            std::uint32_t bits;
            std::memcpy(&bits, &value, sizeof bits);
            ADD_FAILURE() << "float 0x" << std::hex << bits << std::dec << " (" << slow
                          << "): got \"" << fast << "\"";
        }
    }
    // The float and both of its neighbours, with either sign.
    void check_around(float value) {
        for (float v : {std::nextafter(value, 0.0f), value, std::nextafter(value, INFINITY)}) {
            check(v);
            check(-v);
        }
    }
    void TearDown() override {
        EXPECT_EQ(differing, 0) << "of " << checked << " floats";
        EXPECT_GT(checked, 0);
    }
    long checked = 0;
    long differing = 0;
};

TEST_F(AgreesWithTheReference, OnZeroInfinityAndNotANumber) {
    for (float v : {0.0f, -0.0f, INFINITY, -INFINITY, NAN, -NAN}) check(v);
}

// Every 8191st bit pattern: every exponent, denormals and both signs, about half a
// million floats spread over the whole range.
TEST_F(AgreesWithTheReference, OnAStrideThroughEveryBitPattern) {
    for (std::uint64_t bits = 0; bits < (1ull << 32); bits += 8191)
        check(from_bits(static_cast<std::uint32_t>(bits)));
}

// The floats nearest the points where rounding to seven digits turns: a
// digit string ending in 5 at its eighth digit, at every power of ten a float
// reaches, and the powers of ten and the all-nines just below them.
TEST_F(AgreesWithTheReference, AtTheRoundingBoundaries) {
    std::mt19937 rng(20261221);
    std::uniform_int_distribution<int> digits(1000000, 9999999);
    for (int exponent = -45; exponent <= 38; ++exponent) {
        const double scale = std::pow(10.0, exponent - 7);
        for (int i = 0; i < 400; ++i) {
            const double tie = (digits(rng) * 10.0 + 5.0) * scale;
            check_around(static_cast<float>(tie));
        }
        check_around(static_cast<float>(std::pow(10.0, exponent)));
        check_around(static_cast<float>(9999999.5 * std::pow(10.0, exponent - 6)));
        check_around(static_cast<float>(99999995.0 * std::pow(10.0, exponent - 7)));
    }
    // Whole numbers near seven and eight digits, and every float in the
    // ranges where a whole number's eighth digit is rounded.
    for (std::uint32_t n = 9999000; n <= 10001000; ++n) check_around(static_cast<float>(n));
    for (float f = 16777000.0f; f < 16778000.0f; f = std::nextafter(f, INFINITY)) check(f);
    for (float f = 99999000.0f; f < 100001000.0f; f = std::nextafter(f, INFINITY)) check(f);
}

// The figures the game shows most: whole dollars, cents and rates.
TEST_F(AgreesWithTheReference, OnTheGamesEverydayFigures) {
    for (int n = -100000; n <= 1000000; ++n) check(static_cast<float>(n));
    for (int cents = -100000; cents <= 100000; ++cents) check(static_cast<float>(cents) / 100.0f);
    for (int tenths = 0; tenths <= 5000; ++tenths) check(static_cast<float>(tenths) * 0.1f);
    std::mt19937 rng(6);
    std::uniform_real_distribution<float> money(-5e7f, 5e8f);
    for (int i = 0; i < 100000; ++i) check(money(rng));
}

} // namespace
} // namespace cap
