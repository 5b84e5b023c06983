// SPDX-License-Identifier: MIT
#include <cmath>
#include <gtest/gtest.h>

#include "console/number_text.h"
#include "support/case_names.h"

namespace cap {
namespace {

struct ListCase {
    float value;
    const char *text;
};
void PrintTo(const ListCase &c, std::ostream *os) {
    *os << float_text(c.value) << " as \"" << c.text << '"';
}

class ListForm : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListForm, MatchesTheWorkedExamples) {
    EXPECT_EQ(number_to_text(GetParam().value), GetParam().text);
}

// Seven digits are the limit: 9999999 stays plain, while 12345678 is rounded to 1.234568E+07. The
// literal 9999999.5f is already 10000000 as a float, hence 1E+07. A blank stands where a negative
// number has its sign.
INSTANTIATE_TEST_SUITE_P(
    Examples, ListForm,
    ::testing::Values(ListCase{105000, " 105000"}, ListCase{7.6f, " 7.6"}, ListCase{0.5f, " .5"},
                      ListCase{-30000, "-30000"}, ListCase{9999999, " 9999999"},
                      ListCase{12345678, " 1.234568E+07"}, ListCase{10000000, " 1E+07"},
                      ListCase{0.0001f, " .0001"}, ListCase{0.00012345f, " 1.2345E-04"},
                      ListCase{0, " 0"}, ListCase{-0.5f, "-.5"}, ListCase{8.8f, " 8.8"},
                      ListCase{1234567.4f, " 1234567"}, ListCase{16777216, " 1.677722E+07"},
                      ListCase{0.108f, " .108"}, ListCase{-1234.5f, "-1234.5"},
                      ListCase{1234567.89f, " 1234568"}, ListCase{9999999.5f, " 1E+07"},
                      ListCase{13, " 13"}, ListCase{12.3f, " 12.3"}, ListCase{-75, "-75"}),
    // Two values show as 1E+07: the index keeps the names apart.
    [](const auto &info) {
        return std::to_string(info.index) + "_" + number_name(info.param.text);
    });

TEST(ListFormDouble, ShowsAllDigitsOfWholeScores) {
    // Eight digits and no exponent, where the float form already turns 10000000 into 1E+07.
    EXPECT_EQ(number_to_text_double(20000000.0), " 20000000");
    EXPECT_EQ(number_to_text_double(1234567.0), " 1234567");
    EXPECT_EQ(number_to_text_double(0.0), " 0");
    EXPECT_EQ(number_to_text_double(-734512.0), "-734512");
}

TEST(TextToNumber, ReadsEveryListFormBack) {
    // The text holds seven digits, so 16777216, printed as 1.677722E+07, reads back as 16777220.
    EXPECT_EQ(text_to_number(" 1.677722E+07"), 16777220.0);
    EXPECT_EQ(text_to_number(""), 0.0);
    EXPECT_EQ(text_to_number("Y"), 0.0);
    EXPECT_EQ(text_to_number("12"), 12.0);
    // Narrowed first, because the double nearest .108 is not the same value as 0.108f.
    EXPECT_EQ(static_cast<float>(text_to_number(" .108")), 0.108f);
    EXPECT_EQ(text_to_number("-30000"), -30000.0);
    EXPECT_EQ(text_to_number(" 1E+07"), 10000000.0);
    EXPECT_EQ(text_to_number(" 1.2345E-04"), 1.2345e-4);
    EXPECT_EQ(text_to_number("  42abc"), 42.0);
    EXPECT_EQ(text_to_number("1.5.5"), 1.5);
    EXPECT_EQ(text_to_number("3E"), 3.0);
    EXPECT_EQ(text_to_number("."), 0.0);
    EXPECT_EQ(text_to_number("-"), 0.0);
    // Every digit of the exponent is read, leading zeros too.
    EXPECT_EQ(text_to_number("1E0000005"), 100000.0);
    EXPECT_EQ(text_to_number("2E-0000001"), 0.2);
    EXPECT_EQ(text_to_number("1E00"), 1.0);
    // An exponent out of range ends in infinity or, on the next line, in zero.
    EXPECT_EQ(text_to_number("1E1234567"), HUGE_VAL);
    EXPECT_EQ(text_to_number("1E-1234567"), 0.0);
}

struct UsingCase {
    const char *pattern;
    float value;
    const char *text;
};
void PrintTo(const UsingCase &c, std::ostream *os) {
    const std::string_view pattern = c.pattern;
    *os << float_text(c.value) << " in \"" << pattern.substr(pattern.find('$')) << '"';
}

class PictureForm : public ::testing::TestWithParam<UsingCase> {};

TEST_P(PictureForm, FillsTheNumericField) {
    EXPECT_EQ(format_using(GetParam().pattern, GetParam().value), GetParam().text);
}

// The field "+#######" is eight wide, sign included: 25000 becomes two blanks and +25000. A number
// that needs nine, +12345678, is written whole behind a %. Halves round away from zero, 2.5 to +3
// and -2.5 to -3.
INSTANTIATE_TEST_SUITE_P(
    Examples, PictureForm,
    ::testing::Values(UsingCase{"CASH................................$+#######", 25000,
                                "CASH................................$  +25000"},
                      UsingCase{"DEBT................................$+#######", -80000,
                                "DEBT................................$  -80000"},
                      UsingCase{"CASH................................$+#######", 0,
                                "CASH................................$      +0"},
                      UsingCase{"CASH................................$+#######", 12345678,
                                "CASH................................$%+12345678"},
                      UsingCase{"X$+#######", 2.5f, "X$      +3"},
                      UsingCase{"X$+#######", -2.5f, "X$      -3"},
                      UsingCase{"A.B$+##", 7, "A.B$ +7"}),
    [](const auto &info) {
        const std::string_view pattern = info.param.pattern;
        const std::string_view text = info.param.text;
        // The text behind the $ tells apart cases with the same pattern, such as the three of
        // CASH; gtest needs unique names.
        return case_name(pattern.substr(0, pattern.find_first_of(".$"))) + "_" +
               number_name(text.substr(text.find('$') + 1));
    });

} // namespace
} // namespace cap
