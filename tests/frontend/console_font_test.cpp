// SPDX-License-Identifier: MIT
#include "frontend/window/console_font.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>
#include <zlib.h>

#include "frontend/audio/sdl_loader.h"
#include "frontend/window/sdl_video.h"
#include "frontend/window/window.h"

namespace cap {
namespace {

namespace fs = std::filesystem;

// Returns the raw bytes of the file with no unpacking, so for a gzipped font this is the
// compressed stream. A file that cannot be opened gives an empty vector rather than an error.
std::vector<std::uint8_t> read_bytes(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Opening the stream creates or truncates the file even when there is nothing to write, which is
// how an empty vector becomes an empty file on disk.
void write_bytes(const fs::path &p, const std::vector<std::uint8_t> &bytes) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), static_cast<long>(bytes.size()));
}

// An ASSERT in a helper returns from the helper alone: the failure is recorded, but the calling
// test goes on to its next line.
void write_gzip(const fs::path &p, const std::vector<std::uint8_t> &bytes) {
    // The 9 asks zlib for its strongest compression, which turns megabytes of one repeated byte
    // into a file of a few kilobytes.
    gzFile f = gzopen(p.c_str(), "wb9");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(gzwrite(f, bytes.data(), static_cast<unsigned>(bytes.size())),
              static_cast<int>(bytes.size()));
    gzclose(f);
}

// Unpacks the installed font in memory, so that tests can store it plain or change single bytes of
// it. The result is empty if the file cannot be opened. gzread passes data without a gzip header
// through unchanged, so an installed font that is not compressed would work too.
std::vector<std::uint8_t> unpacked_default_font() {
    std::vector<std::uint8_t> bytes;
    gzFile f = gzopen(kDefaultConsoleFont, "rb");
    if (f == nullptr) return bytes;
    std::uint8_t chunk[4096];
    // gzread returns 0 at the end and a negative number on an error. Both end the loop, and what
    // was read until then is kept.
    for (int n; (n = gzread(f, chunk, sizeof chunk)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + n);
    gzclose(f);
    return bytes;
}

class ConsoleFont : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process number and the test name make the folder unique, so tests run side by side
        // in separate processes do not remove each other's files.
        folder = fs::temp_directory_path() /
                 ("capitolium-font-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
        // A skip here keeps the test body from running, but TearDown still runs and removes the
        // folder made just above.
        if (!fs::exists(kDefaultConsoleFont)) GTEST_SKIP() << "console-data is not installed";
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

TEST_F(ConsoleFont, TheDefaultFontCoversEveryCode) {
    FontLoad f = load_console_font(kDefaultConsoleFont);
    ASSERT_TRUE(f.ok) << f.error;
    EXPECT_TRUE(f.missing.empty());
    // The full block and the lower half block the game draws its chart with.
    for (std::uint8_t line : f.glyphs.rows[219]) EXPECT_EQ(line, 0xff);
    int full = 0;
    for (std::uint8_t line : f.glyphs.rows[220]) full += line == 0xff;
    EXPECT_GE(full, 8);
    EXPECT_EQ(f.glyphs.rows[220][0], 0);
    EXPECT_EQ(f.glyphs.rows[220][15], 0xff);
    int lit = 0;
    for (std::uint8_t line : f.glyphs.rows[static_cast<unsigned char>('$')]) lit += line != 0;
    EXPECT_GT(lit, 6);
    for (std::uint8_t line : f.glyphs.rows[static_cast<unsigned char>(' ')]) EXPECT_EQ(line, 0);
}

TEST_F(ConsoleFont, AnUncompressedFontIsReadAsItIs) {
    write_bytes(folder / "plain.psf", unpacked_default_font());
    FontLoad f = load_console_font(folder / "plain.psf");
    ASSERT_TRUE(f.ok) << f.error;
    EXPECT_TRUE(f.missing.empty());
}

TEST_F(ConsoleFont, DamagedOrMissingFontsGiveTheirCause) {
    const std::vector<std::uint8_t> whole = read_bytes(kDefaultConsoleFont);
    // The first half keeps the gzip header, so the file is recognised as compressed and fails only
    // when its data runs out.
    std::vector<std::uint8_t> cut(whole.begin(),
                                  whole.begin() + static_cast<long>(whole.size() / 2));
    write_bytes(folder / "cut.psf.gz", cut);
    std::vector<std::uint8_t> spoilt = whole;
    // Starting at byte 20 leaves gzip's fixed ten-byte header alone, and stopping 8 short leaves
    // the checksum and length at the end. The damage thus falls behind a valid header, and a XOR
    // with a value other than zero changes each byte it touches.
    for (std::size_t i = 20; i < spoilt.size() - 8; i += 7) spoilt[i] ^= 0x5a;
    write_bytes(folder / "spoilt.psf.gz", spoilt);
    std::vector<std::uint8_t> psf = unpacked_default_font();
    // Byte 3 of this header holds the height of a character, so the loader must read 14 here and
    // name the size 8x14 in its error.
    psf[3] = 14; // an 8x14 font
    write_gzip(folder / "small.psf.gz", psf);
    // That is 3,145,728 bytes once unpacked but very little on disk, so the size of the file alone
    // would not show that it is too large.
    write_gzip(folder / "huge.psf.gz", std::vector<std::uint8_t>(3 << 20, 0x36));
    write_bytes(folder / "empty.psf.gz", {});

    // Each cause is searched for within the error, so the words around it may change. The last
    // entry, ".", names the test's folder itself: it exists, yet cannot be read as a file.
    const struct {
        const char *file;
        const char *cause;
    } cases[] = {
        {"absent.psf.gz", "No such file or directory"},
        {"cut.psf.gz", "ends too soon"},
        {"spoilt.psf.gz", "damaged"},
        {"small.psf.gz", "8x14"},
        {"huge.psf.gz", "more than a console font"},
        {"empty.psf.gz", "not a PSF"},
        {".", "damaged"},
    };
    for (const auto &c : cases) {
        FontLoad f = load_console_font(folder / c.file);
        EXPECT_FALSE(f.ok) << c.file;
        EXPECT_NE(f.error.find(c.cause), std::string::npos) << c.file << ": " << f.error;
    }
}

TEST_F(ConsoleFont, TheFontSettingNamesTheFile) {
    ::unsetenv("CAPITOLIUM_FONT");
    EXPECT_EQ(console_font_path(), kDefaultConsoleFont);
    ::setenv("CAPITOLIUM_FONT", "", 1);
    EXPECT_EQ(console_font_path(), kDefaultConsoleFont);
    ::setenv("CAPITOLIUM_FONT", "/tmp/other.psf", 1);
    // The path comes back as given although the test never creates that file: whether it can be
    // used is found out on loading.
    EXPECT_EQ(console_font_path(), "/tmp/other.psf");
    ::unsetenv("CAPITOLIUM_FONT");
}

// No window opens without its font or without SDL: one line says why.
TEST_F(ConsoleFont, TheWindowDoesNotOpenWithoutItsFont) {
    ::setenv("CAPITOLIUM_FONT", (folder / "absent.psf.gz").c_str(), 1);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run_in_window(), 1);
    const std::string said = ::testing::internal::GetCapturedStderr();
    ::unsetenv("CAPITOLIUM_FONT");
    // The whole of stderr is compared, so a second message or a stray line from a library fails
    // the test as well.
    EXPECT_EQ(said, "capitolium: cannot open the window: the font " +
                        (folder / "absent.psf.gz").string() +
                        " cannot be used: No such file or directory\n");
}

TEST_F(ConsoleFont, TheWindowDoesNotOpenWithoutSdl) {
    name_sdl_library("libcapitolium-absent.so.0");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run_in_window(), 1);
    const std::string said = ::testing::internal::GetCapturedStderr();
    // The library name set above outlasts this test, so the usual one is put back for tests that
    // run later in the same process.
    name_sdl_library("libSDL2-2.0.so.0");
    EXPECT_EQ(said, "capitolium: cannot open the window: SDL 2 (libcapitolium-absent.so.0) is not "
                    "installed\n");
}

} // namespace
} // namespace cap
