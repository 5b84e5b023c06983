// SPDX-License-Identifier: MIT
// The narration read straight from the screen model: what a row says, what a
// wait says, and what it leaves unsaid.
#include <string>
#include <vector>

#include "console/narration.h"
#include "console/screen.h"
#include "support/harness.h"

namespace cap {
namespace {

using namespace cap::test;
using Lines = std::vector<std::string>;

// This leaves the cursor just behind the text. As the cursor's row helps to pick the prompt, tests
// that write something else last move the cursor back afterwards.
void put(int row, int col, const std::string &text) {
    move_cursor(row, col);
    write_text(text);
}

struct RowCase {
    const char *name;
    std::string cells; // written from column 1
    std::string words;
};
void PrintTo(const RowCase &c, std::ostream *os) {
    *os << c.name;
}

class RowWords : public GameTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(RowWords, SaysTheRowAsPlainText) {
    put(4, 1, GetParam().cells);
    EXPECT_EQ(row_words(screen, 4), GetParam().words);
}

// These are single bytes of the PC's code page 437. They lie above 127, hence the casts to char,
// while the expected words are UTF-8: byte 130 is é, which comes out as C3 A9.
const std::string kBlock(1, static_cast<char>(219));
const std::string kHalfBlock(1, static_cast<char>(220));
const std::string kShade(1, static_cast<char>(177));
const std::string kBoxCorner(1, static_cast<char>(201));
const std::string kBoxLine(1, static_cast<char>(205));

// The cases also mark the limits of each rule: 32 leader dots shrink to a gap of two blanks but
// two dots stay, and a row of five dollar signs goes while the single one before an amount is
// kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, RowWords,
    ::testing::Values(
        RowCase{"Blank", "", ""}, RowCase{"TrimmedAtBothEnds", "      YEAR 1       ", "YEAR 1"},
        RowCase{"InnerGapsBecomeTwoBlanks", "CASH      REAL ESTATE    DEBT",
                "CASH  REAL ESTATE  DEBT"},
        RowCase{"OneBlankStays", "ECON CLMT: EQUILIBRIUM", "ECON CLMT: EQUILIBRIUM"},
        RowCase{"DotLeadersGo", "CASH................................$  +25000", "CASH  $  +25000"},
        RowCase{"RulesGo", "-------------CAPITOLIUM-------------", "CAPITOLIUM"},
        RowCase{"DollarFramesGo", "$$$$$       WELCOME TO CAPITOLIUM       $$$$$",
                "WELCOME TO CAPITOLIUM"},
        RowCase{"TwoDotsStay", "1.5 .. 2", "1.5 .. 2"},
        RowCase{"BlocksAreNotRead", kBlock + kBlock + " 400,000 " + kHalfBlock + kShade, "400,000"},
        RowCase{"BoxGlyphsAreNotRead", kBoxCorner + kBoxLine + kBoxLine + "MENU" + kBoxLine,
                "MENU"},
        RowCase{"OtherGlyphsAsUnicode", "CAF" + std::string(1, static_cast<char>(130)),
                "CAF\xC3\xA9"}),
    [](const auto &info) { return std::string(info.param.name); });

struct WordsCase {
    const char *name;
    std::string screen, spoken;
};

void PrintTo(const WordsCase &c, std::ostream *os) {
    *os << c.name;
}

class SpokenWords : public ::testing::TestWithParam<WordsCase> {};

TEST_P(SpokenWords, AreWhatSpeechReadsRight) {
    EXPECT_EQ(spoken_words(GetParam().screen), GetParam().spoken);
}

const std::string kMinus = "\xE2\x88\x92";

INSTANTIATE_TEST_SUITE_P(
    Cases, SpokenWords,
    ::testing::Values(
        WordsCase{"NegativeAmountAfterTheDollarSign", "THE NCF IS $-489 WITH",
                  "THE NET CASH FLOW IS " + kMinus + "$489 WITH"},
        WordsCase{"NegativeAmountApartFromTheDollarSign", "STOCKS  $  -41961",
                  "STOCKS  " + kMinus + "$41961"},
        WordsCase{"NegativeFigure", "CASH -1500  DEBT 0", "CASH " + kMinus + "1500  DEBT 0"},
        WordsCase{"PositiveSignKept", "CASH  $  +39023", "CASH  +$39023"},
        WordsCase{"AmountGluedToItsDollarSign", "INVEST $ 48806 IN", "INVEST $48806 IN"},
        WordsCase{"HyphensInWordsStay", "G-A-M-E  O-V-E-R  TOUCH-UP  1 - Monochrome",
                  "G-A-M-E  O-V-E-R  TOUCH-UP  1 - Monochrome"},
        WordsCase{"ExponentStays", "NET WORTH 1.2345E-04", "NET WORTH 1.2345E-04"},
        WordsCase{"PercentGlued", "INTEREST AT 13.9 % FOR  30 YEARS",
                  "INTEREST AT 13.9% FOR  30 YEARS"},
        WordsCase{"TheStatusLine", "ECON CLMT: RECESSION  CERT: 70 %  PRIME: 9.2 %  MNY MKT: 6.1 %",
                  "ECONOMIC CLIMATE: RECESSION  CERTAINTY: 70%  PRIME: 9.2%  MONEY MARKET: 6.1%"},
        WordsCase{"TheSheetsLabels", "STKS/BNDS 0  OIL/GAS 0", "STOCKS AND BONDS 0  OIL AND GAS 0"},
        WordsCase{"RiskFiguresNamed", "RISK: 59 UP 2 AP 5 DWN 74 DEP",
                  "RISK: 59% CHANCE OF 2% UP, 5% CHANCE OF 74% DOWN"},
        WordsCase{
            "ReviewHeadings", "ITEM  INVESTMENT  NCF  MKT VAL  LIQ  DEBT  PRICE PD  RISK",
            "ITEM  INVESTMENT  NET CASH FLOW  MARKET VALUE  LIQUIDITY  DEBT  PRICE PAID  RISK"},
        WordsCase{"LoneAbbreviations", "UP AP DWN DEP", "UP APPRECIATION DOWN DEPRECIATION"},
        WordsCase{"WordsContainingThemStay", "APPLE DEPOT NCFX", "APPLE DEPOT NCFX"},
        WordsCase{"AbbreviationsBeforeMarks", "LIQ. NCF, (DWN)",
                  "LIQUIDITY. NET CASH FLOW, (DOWN)"},
        WordsCase{"WordsJoinedByAnUnderscoreStay", "_NCF LIQ_ MKT VAL_", "_NCF LIQ_ MKT VAL_"},
        WordsCase{"RiskFiguresIncompleteSaidOneByOne", "RISK: 59 UP 2 AP",
                  "RISK: 59 UP 2 APPRECIATION"},
        WordsCase{"RiskFiguresTwiceOnARow",
                  "RISK:  1 UP 2  AP 3 DWN  4 DEP  RISK: 5 UP 6 AP 7 DWN 8 DEP",
                  "RISK: 1% CHANCE OF 2% UP, 3% CHANCE OF 4% DOWN  "
                  "RISK: 5% CHANCE OF 6% UP, 7% CHANCE OF 8% DOWN"},
        WordsCase{"RiskLabelInsideAWordIsNotOne", "RISK: 1 UP 2 AP 3 DWN 4 DEPTH",
                  "RISK: 1 UP 2 APPRECIATION 3 DOWN 4 DEPTH"},
        WordsCase{"MinusInBracketsAndFirst", "-8 (-8) (-.5)  A-8  --8",
                  kMinus + "8 (" + kMinus + "8) (" + kMinus + ".5)  A-8  --8"},
        WordsCase{"DollarSignWithoutAnAmountStays", "$ ABC  $ -  $", "$ ABC  $ -  $"},
        WordsCase{"SignApartOnBothSides", "$ + 5  $ - .5", "+$5  " + kMinus + "$.5"},
        WordsCase{"PercentAfterWordsStays", "FULL %  5%  .  %", "FULL %  5%  .%"}),
    [](const auto &info) { return std::string(info.param.name); });

struct WrapCase {
    const char *name;
    std::string line;
    int width;
    Lines pieces;
};

void PrintTo(const WrapCase &c, std::ostream *os) {
    *os << c.name;
}

class WrapLine : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapLine, CutsBetweenWordsNeverInsideAFigure) {
    EXPECT_EQ(wrap_line(GetParam().line, GetParam().width), GetParam().pieces);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WrapLine,
    ::testing::Values(
        WrapCase{"FitsWhole", "ENTER SELECTION ?", 40, {"ENTER SELECTION ?"}},
        WrapCase{"BetweenFieldsRatherThanInsideOne",
                 "CASH 124199  REAL ESTATE 0  STOCKS AND BONDS 5599  NET WORTH 124199",
                 40,
                 {"CASH 124199  REAL ESTATE 0", "STOCKS AND BONDS 5599  NET WORTH 124199"}},
        WrapCase{"ADollarSignStaysWithItsAmount",
                 "FOR THE SUM OF ABOUT $ 48806 IN",
                 22,
                 {"FOR THE SUM OF ABOUT", "$ 48806 IN"}},
        WrapCase{"APercentStaysWithItsFigure",
                 "WITH INTEREST AT 13.9 % FOR  30 YEARS.",
                 20,
                 {"WITH INTEREST AT", "13.9 % FOR", "30 YEARS."}},
        WrapCase{"ABracketStaysWithItsFigure",
                 "1  A1  500  1000  25(8 )  10(12)",
                 24,
                 {"1  A1  500  1000", "25(8 )  10(12)"}},
        WrapCase{"AWordLongerThanTheLineIsCut",
                 std::string(20, 'A'),
                 8,
                 {"AAAAAAAA", "AAAAAAAA", "AAAA"}},
        WrapCase{"Utf8CountsAsOneCharacter",
                 "CASH \xE2\x88\x92$489 NET",
                 14,
                 {"CASH \xE2\x88\x92$489 NET"}}),
    [](const auto &info) { return std::string(info.param.name); });

// Each test gets a new fixture object and so a new Narrator, which has not yet said anything.
class Narration : public GameTest {
  protected:
    Narrator narrator;
    // The cap:: is needed because inside this class the plain name Narration means the fixture
    // itself.
    cap::Narration wait() { return narrator.at_wait(screen); }
};

// The prompt is written first to show that rows are said by position and not by order of writing.
// The cursor on row 23 makes that row the prompt and keeps it out of the lines, and the blank rows
// 4 to 9 become one empty line.
TEST_F(Narration, TheFirstWaitSaysTheScreenInReadingOrderWithThePromptLast) {
    put(23, 26, "(press any key to continue)");
    put(2, 30, "TITLE");
    put(3, 30, "SUBTITLE");
    put(10, 5, "BODY");
    move_cursor(23, 55);
    const auto n = wait();
    EXPECT_TRUE(n.changed);
    EXPECT_EQ(n.lines, (Lines{"TITLE", "SUBTITLE", "", "BODY"}));
    EXPECT_EQ(n.prompt, "(press any key to continue)");
}

// The first wait is called only to fill the narrator's memory; the second finds the same screen
// and still reports the cursor's row as the prompt.
TEST_F(Narration, AWaitWithNothingNewSaysNothingNewButKnowsThePrompt) {
    put(20, 1, "SELL (Y/N) ?");
    wait();
    const auto n = wait();
    EXPECT_FALSE(n.changed);
    EXPECT_TRUE(n.lines.empty());
    EXPECT_EQ(n.prompt, "SELL (Y/N) ?");
}

TEST_F(Narration, OnlyTheRowsThatChangedAreSaid) {
    put(1, 1, "HEADER");
    put(5, 1, "OLD");
    put(22, 1, "CHOICE ?");
    wait();
    put(5, 1, "NEW");
    put(7, 1, "MORE");
    // Back on row 22, the cursor makes the unchanged question the prompt again; the last put had
    // left it on row 7.
    move_cursor(22, 10);
    const auto n = wait();
    EXPECT_EQ(n.lines, (Lines{"NEW", "", "MORE"}));
    EXPECT_EQ(n.prompt, "CHOICE ?");
    EXPECT_FALSE(n.only_prompt_changed);
}

// The text is 11 characters long with its closing blank, so the cursor stands at column 12 with a
// gap before it. Once the 3 fills that cell the gap is gone, though the prompt's words never
// include the closing blank.
TEST_F(Narration, TypingChangesOnlyThePrompt) {
    put(23, 1, "HOW MANY ? ");
    EXPECT_TRUE(wait().prompt_gap);
    put(23, 12, "3");
    const auto n = wait();
    EXPECT_FALSE(n.prompt_gap);
    EXPECT_TRUE(n.changed);
    EXPECT_TRUE(n.only_prompt_changed);
    EXPECT_EQ(n.prompt, "HOW MANY ? 3");
}

TEST_F(Narration, APromptOnABlankCursorRowIsTheLowestNewText) {
    put(2, 1, "RULES");
    put(24, 19, "CONTINUE (Y/N) ? ");
    move_cursor(21, 54);
    const auto n = wait();
    EXPECT_EQ(n.lines, (Lines{"RULES"}));
    EXPECT_EQ(n.prompt, "CONTINUE (Y/N) ?");
}

TEST_F(Narration, WithoutAQuestionThePromptIsTheNewTextNearestTheCursor) {
    put(3, 1, "YEAR 1");
    put(10, 24, "PLEASE INDICATE MONITOR TYPE:");
    put(17, 24, "ENTER 1 OR 2");
    put(25, 3, "ECON CLMT: EQUILIBRIUM");
    move_cursor(19, 1);
    const auto n = wait();
    EXPECT_EQ(n.lines, (Lines{"YEAR 1", "", "PLEASE INDICATE MONITOR TYPE:", "",
                              "ECONOMIC CLIMATE: EQUILIBRIUM"}));
    EXPECT_EQ(n.prompt, "ENTER 1 OR 2");
}

TEST_F(Narration, AFlashingTextIsSaidOnceAndBlinkingChangesNothing) {
    put(24, 1, "PROMPT ?");
    wait();
    for (int i = 0; i < 3; ++i) {
        put(22, 10, "CASH REQUIRED !!");
        // The narrator must look while the text is up, because the 16 blanks have erased it again
        // before the wait. Three flashes still give one line.
        narrator.observe(screen);
        put(22, 10, std::string(16, ' '));
        narrator.observe(screen);
    }
    set_colors(31, 0);
    put(12, 1, "HIGH SCORE !");
    move_cursor(24, 9);
    const auto n = wait();
    EXPECT_EQ(n.lines, (Lines{"HIGH SCORE !", "", "CASH REQUIRED !!"}));
}

// The warning at the sell question flashes on the question's own row.
TEST_F(Narration, AWarningFlashedOnThePromptsRowIsSaidOnceBeforeIt) {
    put(22, 28, "SELL AN INVESTMENT (Y/N) ?");
    wait();
    put(22, 50, "N");
    narrator.observe(screen);
    for (int i = 0; i < 2; ++i) {
        put(22, 10, "CASH REQUIRED !!");
        put(22, 55, "CASH REQUIRED !!");
        narrator.observe(screen); // shown before its tune
        put(22, 10, std::string(17, ' '));
        put(22, 55, std::string(17, ' '));
        narrator.observe(screen);
    }
    put(22, 28, std::string(47, ' '));
    put(22, 28, "SELL AN INVESTMENT (Y/N) ?");
    move_cursor(22, 54);
    const auto n = wait();
    EXPECT_EQ(n.lines, (Lines{"CASH REQUIRED !!"}));
    EXPECT_EQ(n.prompt, "SELL AN INVESTMENT (Y/N) ?");
}

// A holding heard again a year on: only the figures that changed, by name.
TEST_F(Narration, AHoldingSaysOnlyTheFiguresThatChanged) {
    auto review = [&](const std::string &value, const std::string &liquidity) {
        clear_screen();
        describe_row(8,
                     "ITEM 1  ABT STOCK  NCF 1826  MKT VAL " + value + "  LIQ " + liquidity +
                         "  DEBT 0  PRICE PD 41961  RISK: 16 UP 48 AP 44 DWN 77 DEP",
                     kHoldingTopic);
        put(22, 28, "SELL AN INVESTMENT (Y/N) ?");
        return wait().lines;
    };
    EXPECT_EQ(review("41961", "93%"),
              (Lines{"ITEM 1  ABT STOCK  NET CASH FLOW 1826  MARKET VALUE 41961  LIQUIDITY 93%  "
                     "DEBT 0  PRICE PAID 41961  RISK: 16% CHANCE OF 48% UP, 44% CHANCE OF 77% "
                     "DOWN"}));
    clear_screen();
    put(10, 1, "FORTUNET");
    wait();
    EXPECT_EQ(review("43000", "90%"),
              (Lines{"ITEM 1  ABT STOCK  MARKET VALUE 43000  LIQUIDITY 90%"}));
    clear_screen();
    put(10, 1, "FORTUNET");
    wait();
    EXPECT_EQ(review("43000", "90%"), (Lines{"AS BEFORE: 1 ABT STOCK"}));
}

TEST_F(Narration, ADrawingIsSaidByItsFiguresAndForgottenWithTheScreen) {
    put(1, 20, "REPORT");
    for (int r = 6; r <= 18; ++r) put(r, 5, std::string(30, ' ') + kBlock + kBlock);
    put(18, 5, " 5 ");
    describe_drawing(6, 20, {"YEAR 1  NET WORTH $105000", "YEAR 5  NET WORTH $123456"});
    put(25, 28, "PRESS ANY KEY TO CONTINUE");
    const auto n = wait();
    EXPECT_EQ(n.lines,
              (Lines{"REPORT", "", "YEAR 1  NET WORTH $105000", "YEAR 5  NET WORTH $123456"}));
    EXPECT_EQ(n.prompt, "PRESS ANY KEY TO CONTINUE");
    EXPECT_EQ(narrator.whole_screen(screen),
              (Lines{"REPORT", "", "YEAR 1  NET WORTH $105000", "YEAR 5  NET WORTH $123456",
                     "PRESS ANY KEY TO CONTINUE"}));

    clear_screen();
    put(10, 5, "AFTER");
    put(25, 28, "PRESS ANY KEY TO CONTINUE");
    EXPECT_EQ(wait().lines, (Lines{"AFTER"}));
}

TEST_F(Narration, AScreenPutBackIsSaidAgainWithItsDrawing) {
    describe_drawing(3, 3, {"FIGURE"});
    // The copy carries the drawing's description with it, so putting it back makes FIGURE new
    // again although the first wait already said it.
    const ScreenModel kept = screen;
    wait();
    clear_screen();
    put(10, 1, "A MESSAGE");
    wait();
    restore_screen(kept);
    EXPECT_EQ(wait().lines, (Lines{"FIGURE"}));
}

TEST_F(Narration, TheWholeScreenOnDemandChangesNothingThatIsSaid) {
    put(3, 1, "ONE");
    put(9, 1, "TWO");
    EXPECT_EQ(narrator.whole_screen(screen), (Lines{"ONE", "", "TWO"}));
    const auto n = wait();
    EXPECT_EQ(n.lines, (Lines{"ONE"}));
    EXPECT_EQ(n.prompt, "TWO");
}

} // namespace
} // namespace cap
