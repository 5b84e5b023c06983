// SPDX-License-Identifier: MIT
// A sound server of the test's own, playing into a null sink whose monitor is
// recorded: what the game plays can be read back sample by sample. PulseAudio
// itself, or PipeWire with its PulseAudio server and its session manager (on a
// D-Bus of their own, as a desktop runs them). Everything it started is stopped
// when the object goes, whatever the test's outcome.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/types.h>
#include <vector>

namespace cap::e2e {

enum class ServerKind { PulseAudio, PipeWire };

class SoundServer {
  public:
    static constexpr int kRate = 44100;

    explicit SoundServer(ServerKind kind = ServerKind::PulseAudio);
    ~SoundServer();
    SoundServer(const SoundServer &) = delete;
    SoundServer &operator=(const SoundServer &) = delete;

    // False (with the reason) when the server is not installed or did not start.
    bool running() const { return server_ > 0; }
    const std::string &problem() const { return problem_; }
    // What a client puts into its environment to play here (NAME=value).
    std::vector<std::string> client_variables() const;
    pid_t server_pid() const { return server_; }

    // Stops the server at once (SIGKILL, as a crash) and starts it again on the
    // same socket; false when it did not come back.
    bool restart();

    // Records the sink's monitor from now on; stop_recording returns the samples
    // (mono, 32-bit float, kRate a second).
    bool start_recording();
    std::vector<float> stop_recording();
    // The streams playing into the server but the test's own (pactl's long list);
    // a paused (corked) stream plays nothing.
    std::string playing_streams() const;
    // Whether the process is connected to the server at all (one of its clients,
    // for a stream or for anything else).
    bool has_client(pid_t pid) const;

  private:
    bool start();
    void stop_all();
    std::string pactl(const std::vector<std::string> &args) const;
    ServerKind kind_;
    std::filesystem::path root_, socket_, recording_;
    std::vector<std::string> server_env_;
    pid_t bus_ = 0, pipewire_ = 0, session_ = 0;
    pid_t server_ = 0, recorder_ = 0, keeper_ = 0;
    std::string problem_;
};

// Skips the test when the server did not start; fails it instead under CI,
// which installs both servers (scripts/packages.sh): a developer's machine may
// lack them.
#define SKIP_WITHOUT(server)                                                                       \
    if (!(server).running()) {                                                                     \
        if (std::getenv("CI")) FAIL() << (server).problem();                                       \
        GTEST_SKIP() << (server).problem();                                                        \
    }

} // namespace cap::e2e
