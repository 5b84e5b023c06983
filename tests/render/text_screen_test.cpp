// SPDX-License-Identifier: MIT
#include "render/text_screen.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "console/screen.h"
#include "platform/glyphs.h"
#include "render/font_builder.h"
#include "support/harness.h"

namespace cap::test {
namespace {

// The image is four bytes a pixel, red, green, blue and alpha, rows from the top, x and y from 0.
// Each read also checks that the pixel is opaque, so the tests that look at a cell cover alpha as
// well.
Rgb pixel(const std::vector<std::uint8_t> &image, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * kScreenWidth + x) * 4;
    EXPECT_EQ(image[at + 3], 255) << x << "," << y;
    return {image[at], image[at + 1], image[at + 2]};
}

// The pixel of cell (row, col) at (x, y) within it.
Rgb cell_pixel(const std::vector<std::uint8_t> &image, int row, int col, int x, int y) {
    // Rows and columns count from 1, pixels from 0: with 8x16 glyphs, cell (3, 5) begins at x 32,
    // y 32.
    return pixel(image, (col - 1) * kGlyphWidth + x, (row - 1) * kGlyphHeight + y);
}

// Every pixel of the cell: the given scan lines in fg, the rest in bg.
void expect_cell(const std::vector<std::uint8_t> &image, int row, int col,
                 const std::uint8_t lines[kGlyphHeight], Rgb fg, Rgb bg) {
    for (int y = 0; y < kGlyphHeight; ++y)
        for (int x = 0; x < kGlyphWidth; ++x) {
            const bool on = lines[y] & (0x80 >> x);
            // A failed ASSERT leaves this helper, not the test: one message for a bad cell, and
            // the next cells are still checked.
            ASSERT_EQ(cell_pixel(image, row, col, x, y), on ? fg : bg)
                << "cell " << row << "," << col << " pixel " << x << "," << y;
        }
}

const std::uint8_t kBlank[kGlyphHeight] = {};

// The colours of the text mode, as the hardware makes them.
constexpr Rgb kVga[16] = {
    {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},   {170, 0, 0},   {170, 0, 170},
    {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},   {85, 255, 85}, {85, 255, 255},
    {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255},
};

class TextScreen : public ::testing::Test {
  protected:
    // The screen is one global shared by the tests, so each starts from a reset one.
    void SetUp() override { reset_screen(); }
    Glyphs glyphs = test_glyphs();
    // Stores a cell directly, without moving the cursor or changing the current colours. Row and
    // column count from 1; a foreground of 16 to 31 is colour fg - 16, blinking.
    void put(int row, int col, std::uint8_t code, int fg, int bg) {
        screen.cells[row - 1][col - 1] =
            Cell{code, static_cast<std::uint8_t>(fg), static_cast<std::uint8_t>(bg)};
    }
};

TEST_F(TextScreen, ThePaletteOfTheColourTextMode) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(text_colour(i), kVga[i]) << i;
        EXPECT_EQ(text_colour(i + 16), kVga[i]) << "blinking " << i;
    }
}

TEST_F(TextScreen, AGlyphsBitsInItsForegroundOnItsBackground) {
    screen.cursor_visible = false;
    put(3, 5, 'A', 14, 1);
    // The last cell, whose bottom right pixel is the last of the image.
    put(25, 80, 220, 6, 7);
    auto image = render_text_screen(screen, glyphs, true, true);
    expect_cell(image, 3, 5, glyphs.rows[static_cast<unsigned char>('A')], {255, 255, 85},
                {0, 0, 170});
    expect_cell(image, 25, 80, glyphs.rows[220], {170, 85, 0}, {170, 170, 170});
    // The cells around are blanks in light grey on black.
    expect_cell(image, 3, 4, glyphs.rows[static_cast<unsigned char>(' ')], {170, 170, 170},
                {0, 0, 0});
    expect_cell(image, 3, 6, glyphs.rows[static_cast<unsigned char>(' ')], {170, 170, 170},
                {0, 0, 0});
    expect_cell(image, 2, 5, glyphs.rows[static_cast<unsigned char>(' ')], {170, 170, 170},
                {0, 0, 0});
}

TEST_F(TextScreen, ABlinkingCellShowsItsCharacterInTheOnHalfOnly) {
    screen.cursor_visible = false;
    put(10, 40, 'X', 16 + 12, 4); // blinking light red on red
    put(10, 41, 'Y', 12, 4);
    EXPECT_TRUE(has_blinking_cells(screen));
    auto on = render_text_screen(screen, glyphs, true, true);
    auto off = render_text_screen(screen, glyphs, false, true);
    expect_cell(on, 10, 40, glyphs.rows[static_cast<unsigned char>('X')], {255, 85, 85},
                {170, 0, 0});
    // No bit of kBlank is set, so the whole cell must be background and the foreground passed here
    // plays no part.
    expect_cell(off, 10, 40, kBlank, {255, 85, 85}, {170, 0, 0});
    for (const auto *image : {&on, &off})
        expect_cell(*image, 10, 41, glyphs.rows[static_cast<unsigned char>('Y')], {255, 85, 85},
                    {170, 0, 0});
    // Same cell, now steady: the answer must follow the cells as they are and not stick.
    put(10, 40, 'X', 12, 4);
    EXPECT_FALSE(has_blinking_cells(screen));
}

TEST_F(TextScreen, TheCursorIsAnUnderlineInTheCellsForeground) {
    put(7, 9, 'Q', 15, 1);
    // The third argument turns the cursor on; 0 below turns it off.
    move_cursor(7, 9, 1);
    std::uint8_t with_cursor[kGlyphHeight];
    // The underline is solid across the cell's 8 pixels and replaces the glyph's bits there; the
    // other lines keep the glyph.
    for (int y = 0; y < kGlyphHeight; ++y)
        with_cursor[y] = y >= kCursorFirstLine && y <= kCursorLastLine
                             ? 0xff
                             : glyphs.rows[static_cast<unsigned char>('Q')][y];
    const Rgb white{255, 255, 255}, blue{0, 0, 170};
    expect_cell(render_text_screen(screen, glyphs, true, true), 7, 9, with_cursor, white, blue);
    // In the cursor's off half, and with the cursor hidden, the cell is plain.
    expect_cell(render_text_screen(screen, glyphs, true, false), 7, 9,
                glyphs.rows[static_cast<unsigned char>('Q')], white, blue);
    move_cursor(7, 9, 0);
    EXPECT_FALSE(cursor_shown(screen));
    expect_cell(render_text_screen(screen, glyphs, true, true), 7, 9,
                glyphs.rows[static_cast<unsigned char>('Q')], white, blue);
    // Only its own cell has it.
    move_cursor(7, 10, 1);
    auto image = render_text_screen(screen, glyphs, true, true);
    expect_cell(image, 7, 9, glyphs.rows[static_cast<unsigned char>('Q')], white, blue);
    for (int y = kCursorFirstLine; y <= kCursorLastLine; ++y)
        EXPECT_EQ(cell_pixel(image, 7, 10, 3, y), (Rgb{170, 170, 170}));
}

TEST_F(TextScreen, TheColourNumbersAreTheSamePixelsAsTheImage) {
    put(2, 3, 'A', 14, 1);
    put(2, 4, 'Z', 16 + 12, 4); // blinking
    put(25, 80, 220, 6, 7);
    move_cursor(2, 3, 1);
    for (bool blink : {true, false})
        for (bool cursor : {true, false}) {
            const auto image = render_text_screen(screen, glyphs, blink, cursor);
            // One byte a pixel for the whole screen; each call below fills in one cell of it.
            std::vector<std::uint8_t> colours(static_cast<std::size_t>(kScreenWidth) *
                                              kScreenHeight);
            for (int r = 1; r <= kRows; ++r)
                for (int c = 1; c <= kCols; ++c)
                    render_cell_colours(screen, glyphs, r, c, blink, cursor, colours.data());
            int wrong = 0;
            for (std::size_t i = 0; i < colours.size(); ++i) {
                const Rgb want{image[i * 4], image[i * 4 + 1], image[i * 4 + 2]};
                // text_colour gives 16 to 31 the same colours as 0 to 15, so a blink bit left in a
                // colour number would go unseen by the comparison alone. Hence the separate range
                // check.
                if (colours[i] > 15 || text_colour(colours[i]) != want) ++wrong;
            }
            EXPECT_EQ(wrong, 0) << "blink " << blink << " cursor " << cursor;
        }
}

// Every code in every colour pair, blinking or not (256 codes x 32 foregrounds x
// 16 backgrounds, screens of 2000 cells in turn), in both blink phases with the
// cursor somewhere on each: the colour numbers drawn a line at once are the
// pixels drawn one at a time.
TEST_F(TextScreen, TheColourNumbersMatchTheImageForEveryCodeAndColour) {
    constexpr int kCombinations = 256 * 32 * 16, kCells = kRows * kCols;
    std::vector<std::uint8_t> colours(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
    for (int first = 0, screen_no = 0; first < kCombinations; first += kCells, ++screen_no) {
        for (int i = 0; i < kCells; ++i) {
            // 131072 combinations take 66 screens of 2000 cells. The last starts at 130000 and has
            // 1072 new ones; the remainder wraps its other 928 cells to combination 0 onwards.
            const int n = (first + i) % kCombinations;
            // n splits into code, foreground and background, the code changing fastest: 10000 is
            // 8192 + 7 * 256 + 16, so code 16, foreground 7, background 1.
            put(i / kCols + 1, i % kCols + 1, static_cast<std::uint8_t>(n % 256), n / 256 % 32,
                n / (256 * 32));
        }
        // One row down and 7 columns on for each screen, wrapping round: screen 12 has it at row
        // 13, column 5.
        move_cursor(screen_no % kRows + 1, screen_no * 7 % kCols + 1, 1);
        for (bool blink : {true, false}) {
            const auto image = render_text_screen(screen, glyphs, blink, true);
            for (int r = 1; r <= kRows; ++r)
                for (int c = 1; c <= kCols; ++c)
                    render_cell_colours(screen, glyphs, r, c, blink, true, colours.data());
            int wrong = 0;
            for (std::size_t i = 0; i < colours.size(); ++i) {
                const Rgb want{image[i * 4], image[i * 4 + 1], image[i * 4 + 2]};
                if (colours[i] > 15 || text_colour(colours[i]) != want) ++wrong;
            }
            ASSERT_EQ(wrong, 0) << "screen from combination " << first << ", blink " << blink;
        }
    }
}

TEST_F(TextScreen, TheCursorOnABlinkingCellStaysInItsOffHalf) {
    put(4, 4, 'B', 16 + 2, 0);
    move_cursor(4, 4, 1);
    // In the off half the glyph's bits go but the underline stays, in the same foreground with its
    // blink bit dropped: 18 shows as colour 2.
    std::uint8_t underline[kGlyphHeight] = {};
    for (int y = kCursorFirstLine; y <= kCursorLastLine; ++y) underline[y] = 0xff;
    expect_cell(render_text_screen(screen, glyphs, false, true), 4, 4, underline, {0, 170, 0},
                {0, 0, 0});
}

TEST_F(TextScreen, TheBorderColour) {
    EXPECT_EQ(border_colour(screen), (Rgb{0, 0, 0}));
    // The third colour is the border's.
    set_colors(10, 0, 1);
    EXPECT_EQ(border_colour(screen), (Rgb{0, 0, 170}));
    screen.border = 14;
    EXPECT_EQ(border_colour(screen), (Rgb{255, 255, 85}));
}

// A waiting front-end sleeps until just past the next turn of a phase that
// shows, and without a time-out when nothing blinks.
TEST_F(TextScreen, TheNextPhaseTurnIsThatOfWhatBlinks) {
    struct Case {
        bool cursor, blinking_cell;
        long long ms;
        int wait;
    };
    // The cursor turns each 125 ms, a blinking cell each 250, and the wait ends 1 ms past the
    // turn: at 100 ms that is 125 - 100 + 1 = 26 or 250 - 100 + 1 = 151. At 200 ms both turn next
    // at 250, hence 51.
    const Case cases[] = {
        {false, false, 100, -1}, {true, false, 0, 126}, {true, false, 100, 26},
        {false, true, 100, 151}, {true, true, 200, 51}, {false, true, 249, 2},
    };
    for (const Case &c : cases) {
        // Clears the blinking cell a former case may have left.
        reset_screen();
        screen.cursor_visible = c.cursor;
        if (c.blinking_cell) put(5, 5, 'A', 16 + 7, 0);
        EXPECT_EQ(ms_to_next_phase_turn(screen, c.ms), c.wait)
            << "cursor " << c.cursor << ", blinking " << c.blinking_cell << ", " << c.ms << " ms";
    }
}

TEST_F(TextScreen, ACodeTheFontLacksShowsTheStandIn) {
    Glyphs lacking = test_glyphs({220});
    screen.cursor_visible = false;
    put(1, 1, 220, 15, 0);
    // 219 is in both fonts, and its lines are expected from the full one: a gap must not disturb
    // its neighbours.
    put(1, 2, 219, 15, 0);
    auto image = render_text_screen(screen, lacking, true, true);
    expect_cell(image, 1, 1, kMissingGlyph, {255, 255, 255}, {0, 0, 0});
    expect_cell(image, 1, 2, glyphs.rows[219], {255, 255, 255}, {0, 0, 0});
}

// Reads the screen back from the image: each cell's colours from its top
// line (the test font sets its left half in every glyph), its code from the
// scan lines.
struct ReadCell {
    int code = -1; // -1: no glyph of the font has these lines
    Rgb fg{}, bg{};
};

ReadCell read_cell(const std::vector<std::uint8_t> &image, const Glyphs &glyphs, int row, int col) {
    ReadCell r;
    // The top line of each test glyph is 0xf0, so pixel 0 is foreground and pixel 7 background. If
    // the whole cell has one colour, each pixel equals fg, the lines become 0xff and no glyph
    // matches, leaving the code at -1.
    r.fg = cell_pixel(image, row, col, 0, 0);
    r.bg = cell_pixel(image, row, col, 7, 0);
    std::uint8_t lines[kGlyphHeight] = {};
    for (int y = 0; y < kGlyphHeight; ++y)
        for (int x = 0; x < kGlyphWidth; ++x) {
            const Rgb p = cell_pixel(image, row, col, x, y);
            if (p == r.fg)
                lines[y] |= static_cast<std::uint8_t>(0x80 >> x);
            else if (p != r.bg)
                return r; // a third colour: no glyph
        }
    // The first match wins. Codes 0, 32 and 255 have the same lines, so a blank reads back as 0.
    for (int code = 0; code < 256; ++code)
        if (std::equal(lines, lines + kGlyphHeight, glyphs.rows[code])) {
            r.code = code;
            break;
        }
    return r;
}

void expect_image_shows_model(const ScreenModel &model, const Glyphs &glyphs, bool blink_on) {
    // Drawn without the cursor, whose underline would spoil the glyph of its cell.
    auto image = render_text_screen(model, glyphs, blink_on, false);
    int wrong = 0;
    for (int row = 1; row <= kRows; ++row)
        for (int col = 1; col <= kCols; ++col) {
            const Cell &want = model.at(row, col);
            ReadCell got = read_cell(image, glyphs, row, col);
            const bool hidden = want.fg >= 16 && !blink_on;
            // The foreground drops its blink bit and the background is taken from its low three
            // bits.
            const Rgb fg = kVga[want.fg & 15], bg = kVga[want.bg & 7];
            bool same = got.bg == bg;
            if (hidden) {
                same = same && got.fg == bg; // the whole cell in its background
            } else {
                // Compared as characters, since a space read back as 0 must equal a stored 32. A
                // steady cell with equal colours has no readable code and counts as wrong.
                same = same && got.fg == fg && got.code >= 0 &&
                       cp437_to_unicode(static_cast<std::uint8_t>(got.code)) ==
                           cp437_to_unicode(want.code);
            }
            // All wrong cells are counted, but just the first five are described.
            if (!same && ++wrong <= 5)
                ADD_FAILURE() << "cell " << row << "," << col << " holds code " << int(want.code)
                              << " fg " << int(want.fg) << " bg " << int(want.bg)
                              << "; the image shows code " << got.code;
        }
    EXPECT_EQ(wrong, 0) << screen_dump();
}

using WholeScreens = GameTest;

TEST_F(WholeScreens, TheTitleDrawnCellByCell) {
    Glyphs glyphs = test_glyphs();
    EXPECT_EQ(run_program_scripted().outcome, Outcome::ScriptEnded);
    // Makes sure the run stopped at the title before its cells are compared; another screen could
    // match its own image just as well.
    ASSERT_EQ(text_at(15, 34, 11), "RELEASE 1.1");
    expect_image_shows_model(screen, glyphs, true);
    EXPECT_EQ(border_colour(screen), (Rgb{0, 0, 170}));
}

TEST_F(WholeScreens, TheYearMenuOfANewGameDrawnCellByCell) {
    Glyphs glyphs = test_glyphs();
    press({" ", "N", "2"});
    EXPECT_EQ(run_program_scripted().outcome, Outcome::ScriptEnded);
    ASSERT_EQ(text_at(23, 30, 17), "ENTER SELECTION ?") << screen_dump();
    // The off half too, in which blinking cells must read as plain background.
    for (bool blink_on : {true, false}) expect_image_shows_model(screen, glyphs, blink_on);
    EXPECT_EQ(border_colour(screen), (Rgb{0, 0, 170}));
}

} // namespace
} // namespace cap::test
