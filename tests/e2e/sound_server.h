// SPDX-License-Identifier: MIT
// A PulseAudio server of the test's own, playing into a null sink whose monitor
// is recorded: what the game plays can be read back sample by sample. The server
// and the recorder are stopped when the object goes, whatever the test's outcome.
#pragma once
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace cap::e2e {

class SoundServer {
  public:
    static constexpr int kRate = 44100;

    SoundServer();
    ~SoundServer();
    SoundServer(const SoundServer &) = delete;
    SoundServer &operator=(const SoundServer &) = delete;

    // False (with the reason) when PulseAudio is not installed or did not start.
    bool running() const { return server_ > 0; }
    const std::string &problem() const { return problem_; }
    // What a client puts into its environment to play here.
    std::string server_variable() const { return "PULSE_SERVER=unix:" + socket_.string(); }
    pid_t server_pid() const { return server_; }

    // Records the sink's monitor from now on; stop_recording returns the samples
    // (mono, 32-bit float, kRate a second).
    bool start_recording();
    std::vector<float> stop_recording();
    // The streams playing into the server but the test's own (pactl's short list).
    std::string playing_streams() const;

  private:
    std::string pactl(const std::vector<std::string> &args) const;
    std::filesystem::path root_, socket_, recording_;
    pid_t server_ = 0, recorder_ = 0, keeper_ = 0;
    std::string problem_;
};

} // namespace cap::e2e
