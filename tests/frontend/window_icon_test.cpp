// SPDX-License-Identifier: MIT
// Reading the window's icon: where it is looked for, and files that are none.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "frontend/window/window_icon.h"

namespace cap {
namespace {

namespace fs = std::filesystem;

// Checks the icon lookup and the PNG reader against real files in a scratch folder. The folder's
// name carries the process id, so test programs running at once do not share it, and it is removed
// after each test. The tests fill it through write, which makes missing parent folders first.
class WindowIcon : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / ("capitolium-icon-" + std::to_string(getpid()));
        fs::create_directories(folder / "bin");
    }
    void TearDown() override { fs::remove_all(folder); }
    void write(const fs::path &path, const std::string &text) {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    fs::path folder;
};

TEST_F(WindowIcon, FoundBesideTheProgramElseWhereItIsInstalled) {
    const std::string program = (folder / "bin" / "capitolium").string();
    EXPECT_EQ(window_icon_path(program), "");
    const fs::path installed = folder / "share/icons/hicolor/64x64/apps/capitolium.png";
    write(installed, "x");
    // Paths compare element by element, not by the file they reach, so the expected path keeps its
    // "bin/..".
    EXPECT_EQ(fs::path(window_icon_path(program)),
              folder / "bin/../share/icons/hicolor/64x64/apps/capitolium.png");
    // The installed icon is still there, so the next result shows that the one beside the program
    // wins.
    write(folder / "bin/icons/64x64/capitolium.png", "x");
    EXPECT_EQ(fs::path(window_icon_path(program)), folder / "bin/icons/64x64/capitolium.png");
}

TEST_F(WindowIcon, FilesThatAreNoUsablePictureGiveAnError) {
    // The cut chunk needs its length given, as its zero bytes would end a plain C string: 8 bytes
    // of signature, 4 of length (13), 4 of type and 2 of those 13 make 18.
    const struct {
        const char *name;
        std::string contents;
    } cases[] = {
        {"empty", ""},
        {"text", "not a picture"},
        {"signature only", std::string("\x89PNG\r\n\x1a\n", 8)},
        {"a cut chunk", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0", 18)},
    };
    for (const auto &c : cases) {
        write(folder / "icon.png", c.contents);
        const IconImage icon = read_png_icon((folder / "icon.png").string());
        EXPECT_NE(icon.error, "") << c.name;
        EXPECT_TRUE(icon.rgba.empty()) << c.name;
    }
    EXPECT_NE(read_png_icon((folder / "missing.png").string()).error, "");
}

} // namespace
} // namespace cap
