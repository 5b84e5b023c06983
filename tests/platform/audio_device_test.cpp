// The speaker's device side: quiet when there is no device, and in time without one.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

#include "platform/audio.h"

namespace cap {
namespace {

// Sends standard error into a file for the life of the object.
class CapturedStderr {
  public:
    CapturedStderr() : path(std::filesystem::temp_directory_path() / "capitolium_audio_stderr") {
        std::fflush(stderr);
        saved = dup(STDERR_FILENO);
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, STDERR_FILENO);
        close(fd);
    }
    ~CapturedStderr() {
        restore();
        std::filesystem::remove(path);
    }
    std::string text() {
        restore();
        std::ifstream in(path);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

  private:
    void restore() {
        if (saved < 0) return;
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
        saved = -1;
    }
    std::filesystem::path path;
    int saved = -1;
};

TEST(AudioDevice, OpeningAndClosingPrintNothing) {
    CapturedStderr captured;
    bool opened = open_audio();
    EXPECT_EQ(audio_available(), opened);
    close_audio();
    EXPECT_FALSE(audio_available());
    EXPECT_EQ(captured.text(), "");
}

TEST(AudioDevice, DriverThatPlaysIntoNothingIsNoDevice) {
    CapturedStderr captured;
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_FALSE(open_audio());
    close_audio();
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_FALSE(audio_available());
    EXPECT_FALSE(play_beep());
    EXPECT_EQ(captured.text(), "");
}

// Without a device a tone still lasts its length: the cash warning flashes in its time.
TEST(AudioDevice, WithoutDeviceToneKeepsItsLength) {
    ASSERT_FALSE(audio_available());
    for (double frequency : {440.0, 0.0}) {
        auto start = std::chrono::steady_clock::now();
        play_tone(frequency, 0.1);
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        EXPECT_GE(took.count(), 0.1) << frequency << " Hz";
        EXPECT_LT(took.count(), 5.0) << frequency << " Hz";
    }
}

} // namespace
} // namespace cap
