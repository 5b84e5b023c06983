// SPDX-License-Identifier: MIT
// The speaker's device side: quiet when there is no device, in time without one,
// and SDL loaded only when there may be a device to play on.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "frontend/audio/audio.h"
#include "frontend/audio/sdl_loader.h"
#include "frontend/audio/speaker_seam.h"
#include "frontend/audio/tone_render.h"
#include "frontend/fake_sdl/fake_sdl.h"
#include "whole_tone.h"

namespace cap {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

// A new empty folder, removed with the object.
class TempFolder {
  public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "capitolium_audio_XXXXXX").string();
        path = mkdtemp(pattern.data()) ? pattern : "";
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path.empty()) fs::remove_all(path, ignored);
    }
    // Creates an empty file (the folders on its way too) and returns its path.
    fs::path touch(const std::string &name) const {
        fs::path file = path / name;
        fs::create_directories(file.parent_path());
        std::ofstream{file};
        return file;
    }
    fs::path path;
};

// Sends standard error into a file for the life of the object.
class CapturedStderr {
  public:
    CapturedStderr() {
        std::fflush(stderr);
        saved = dup(STDERR_FILENO);
        int fd = open(folder.touch("stderr").c_str(), O_WRONLY | O_TRUNC);
        dup2(fd, STDERR_FILENO);
        close(fd);
    }
    ~CapturedStderr() { restore(); }
    std::string text() {
        restore();
        return read_file(folder.path / "stderr");
    }

  private:
    void restore() {
        if (saved < 0) return;
        std::fflush(stderr);
        dup2(saved, STDERR_FILENO);
        close(saved);
        saved = -1;
    }
    TempFolder folder;
    int saved = -1;
};

// Sets (or, with nullopt, removes) an environment variable for the life of the object.
class EnvVar {
  public:
    EnvVar(const char *name, std::optional<std::string> value) : name(name) {
        if (const char *old = std::getenv(name)) saved = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~EnvVar() {
        if (saved)
            setenv(name, saved->c_str(), 1);
        else
            unsetenv(name);
    }

  private:
    const char *name;
    std::optional<std::string> saved;
};

// The tests' speaker reaches no sound server: its beeps go to SDL's device alone.
bool no_server_beep(const std::vector<float> &, int, double &) {
    return false;
}

SpeakerSeam seam_without_server() {
    SpeakerSeam seam = real_speaker_seam();
    seam.beep_through_server = no_server_beep;
    seam.close_server_beeper = [] {};
    return seam;
}

const bool seam_installed = (install_speaker_seam(seam_without_server()), true);

// The seam with a device that may exist (an ALSA device is found) or not.
void install_device_probe(bool may_exist) {
    SpeakerSeam seam = seam_without_server();
    seam.device_may_exist = may_exist ? [] { return true; } : [] { return false; };
    install_speaker_seam(seam);
}

bool sdl_in_memory() {
    return read_file("/proc/self/maps").find("libSDL2") != std::string::npos;
}

// Runs the check in a fresh run of this test program: whether SDL got loaded
// there then says nothing about the other tests, nor they about it. The check
// returns what went wrong, or nothing.
void expect_in_own_process(const std::function<std::string()> &check) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::string problems = check();
            if (!problems.empty()) std::fputs(problems.c_str(), stderr);
            std::_Exit(problems.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Without a device a tone still lasts its length: the cash warning flashes in its time.
std::string tones_keep_their_length() {
    std::string problems;
    for (double frequency : {440.0, 0.0}) {
        auto start = std::chrono::steady_clock::now();
        play_tone(frequency, 0.1);
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (took.count() < 0.1 || took.count() >= 5.0)
            problems +=
                std::to_string(frequency) + " Hz took " + std::to_string(took.count()) + " s\n";
    }
    return problems;
}

TEST(AudioDevice, OpeningAndClosingPrintNothing) {
    CapturedStderr captured;
    bool opened = open_audio();
    EXPECT_EQ(audio_available(), opened);
    close_audio();
    EXPECT_FALSE(audio_available());
    EXPECT_EQ(captured.text(), "");
}

// A request to end the game does not wait for the tone: one of ten minutes
// returns at once (were it not interrupted, the test would time out).
TEST(AudioDevice, AToneEndsEarlyOnAStopRequest) {
    ASSERT_FALSE(audio_available());
    set_audio_interruption([] { return true; });
    play_tone(440, 600);
    play_tone(0, 600);
    set_audio_interruption(nullptr);
}

TEST(AudioDevice, WithoutDeviceToneKeepsItsLength) {
    ASSERT_FALSE(audio_available());
    EXPECT_EQ(tones_keep_their_length(), "");
}

// Opens the speaker where no sound can be played and lists what went wrong:
// a device found, SDL in memory (when it must not be), a tone cut short, a
// beep, anything printed.
std::string silent_but_timed(bool sdl_must_stay_out) {
    CapturedStderr captured;
    std::string problems;
    if (open_audio()) problems += "opened a device\n";
    if (audio_available()) problems += "device available\n";
    if (sdl_must_stay_out && sdl_in_memory()) problems += "SDL loaded\n";
    problems += tones_keep_their_length();
    if (play_beep()) problems += "beeped\n";
    close_audio();
    if (std::string printed = captured.text(); !printed.empty())
        problems += "printed: " + printed + "\n";
    return problems;
}

// With nowhere to play, open_audio says so at once and SDL's libraries never
// come into memory: the game starts as fast and as small as without sound.
TEST(AudioDevice, NoDeviceLoadsNothing) {
    expect_in_own_process([] {
        install_device_probe(false);
        return silent_but_timed(true);
    });
}

// A machine that looks as if it had sound but lacks SDL still plays, silently.
TEST(AudioDevice, WithoutSdlInstalledGameIsSilentButTimed) {
    expect_in_own_process([] {
        install_device_probe(true);
        name_sdl_library("libcapitolium-no-such-library.so.0");
        return silent_but_timed(false);
    });
}

// SDL loaded (a device seems to exist) but left with a driver that plays into
// nothing: still no device, and nothing printed.
TEST(AudioDevice, DriverThatPlaysIntoNothingIsNoDevice) {
    expect_in_own_process([] {
        install_device_probe(true);
        EnvVar driver("SDL_AUDIODRIVER", "dummy");
        CapturedStderr captured;
        std::string problems;
        if (open_audio()) problems += "opened the dummy driver\n";
        if (!sdl_in_memory()) problems += "SDL was not loaded (is libsdl2-2.0-0 installed?)\n";
        close_audio();
        if (audio_available()) problems += "device available\n";
        if (play_beep()) problems += "beeped\n";
        if (std::string printed = captured.text(); !printed.empty())
            problems += "printed: " + printed + "\n";
        return problems;
    });
}

// The functions found in the loaded library, with the types declared for them,
// really play: SDL's disk driver writes what it is given into a file.
TEST(AudioDevice, LoadedSdlPlaysWhatIsQueued) {
    expect_in_own_process([]() -> std::string {
        TempFolder folder;
        const fs::path out = folder.path / "played.raw";
        EnvVar driver("SDL_AUDIODRIVER", "disk"), file("SDL_DISKAUDIOFILE", out.string());
        const sdl::Audio *sdl = load_sdl_audio();
        if (!sdl) return "SDL could not be loaded (is libsdl2-2.0-0 installed?)\n";
        if (load_sdl_audio() != sdl) return "loaded twice\n";
        sdl->SetHint(sdl::kHintNoSignalHandlers, "1");
        if (sdl->InitSubSystem(sdl::kInitAudio) != 0) return "no audio subsystem\n";
        std::string problems;
        if (std::strcmp(sdl->GetCurrentAudioDriver(), "disk") != 0)
            problems += std::string("driver ") + sdl->GetCurrentAudioDriver() + "\n";
        sdl::AudioSpec wanted{};
        wanted.freq = 8000;
        wanted.format = sdl::kAudioF32Sys;
        wanted.channels = 1;
        wanted.samples = 256;
        sdl::AudioSpec obtained{};
        sdl::AudioDeviceID device = sdl->OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (!device) return problems + "device not opened\n";
        if (obtained.freq != 8000 || obtained.format != sdl::kAudioF32Sys ||
            obtained.channels != 1 || obtained.samples != 256 || obtained.size != 256 * 4)
            problems += "obtained another format\n";
        const std::vector<float> tone = render_tone(440, 0.1, obtained.freq);
        if (sdl->QueueAudio(device, tone.data(), tone.size() * sizeof(float)) != 0)
            problems += "not queued\n";
        if (sdl->GetQueuedAudioSize(device) != tone.size() * sizeof(float))
            problems += "queue holds another size\n";
        sdl->PauseAudioDevice(device, 0);
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (sdl->GetQueuedAudioSize(device) > 0 && std::chrono::steady_clock::now() < give_up)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (sdl->GetAudioDeviceStatus(device) != sdl::kAudioPlaying) problems += "not playing\n";
        sdl->ClearQueuedAudio(device);
        sdl->CloseAudioDevice(device);
        sdl->QuitSubSystem(sdl::kInitAudio);
        sdl->Quit();
        const std::string played = read_file(out);
        const std::string wanted_bytes(reinterpret_cast<const char *>(tone.data()),
                                       tone.size() * sizeof(float));
        if (played.find(wanted_bytes) == std::string::npos)
            problems += "the tone is not in what was played (" + std::to_string(played.size()) +
                        " bytes)\n";
        return problems;
    });
}

struct ProbeCase {
    const char *name;
    std::vector<std::string> alsa_files;    // in the stand-in for /dev/snd
    std::vector<std::string> runtime_files; // in the stand-in for $XDG_RUNTIME_DIR
    std::optional<std::string> pulse_server;
    bool runtime_set;
    bool may_exist;
};

TEST(AudioDevice, SoundDeviceIsLookedForWhereTheSoundSystemsKeepIt) {
    const ProbeCase cases[] = {
        {"nothing at all", {}, {}, std::nullopt, true, false},
        {"ALSA playback device", {"pcmC0D0p"}, {}, std::nullopt, true, true},
        {"second card, device 12", {"controlC1", "pcmC1D12p"}, {}, std::nullopt, true, true},
        {"capture, control and timer only",
         {"pcmC0D0c", "controlC0", "timer", "seq"},
         {},
         std::nullopt,
         true,
         false},
        {"names that only look alike",
         {"pcmCD0p", "pcmC0Dp", "pcmC0D0px", "xpcmC0D0p"},
         {},
         std::nullopt,
         true,
         false},
        {"PulseAudio socket", {}, {"pulse/native"}, std::nullopt, true, true},
        {"PipeWire socket", {}, {"pipewire-0"}, std::nullopt, true, true},
        {"other files of the runtime folder", {}, {"pulse/pid", "bus"}, std::nullopt, true, false},
        {"PULSE_SERVER names a server", {}, {}, "tcp:localhost", true, true},
        {"PULSE_SERVER empty", {}, {}, "", true, false},
        {"no runtime folder set", {}, {"pulse/native"}, std::nullopt, false, false},
    };
    for (const ProbeCase &c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder alsa, runtime;
        for (const std::string &f : c.alsa_files) alsa.touch(f);
        for (const std::string &f : c.runtime_files) runtime.touch(f);
        EnvVar pipewire("PIPEWIRE_REMOTE", std::nullopt),
            runtime_path("PULSE_RUNTIME_PATH", std::nullopt);
        EnvVar pulse("PULSE_SERVER", c.pulse_server);
        EnvVar xdg("XDG_RUNTIME_DIR", c.runtime_set
                                          ? std::optional<std::string>(runtime.path.string())
                                          : std::nullopt);
        EXPECT_EQ(sound_device_may_exist({alsa.path.string(), {alsa.path.string()}}), c.may_exist);
    }
}

struct ServerCase {
    const char *name;
    const char *variable;                  // set to the value (the folder for files below)
    std::optional<std::string> value;      // nullopt: the folder made for the case
    std::vector<std::string> files;        // in that folder
    std::vector<std::string> system_files; // in the stand-in for /run
    bool may_exist;
};

// Sound servers found beyond the user's runtime folder: named in the environment, or
// run for the whole system.
TEST(AudioDevice, SoundServerIsFoundWhereverItIsNamed) {
    const ServerCase cases[] = {
        {"PIPEWIRE_REMOTE names a server", "PIPEWIRE_REMOTE", "pipewire-0", {}, {}, true},
        {"PIPEWIRE_REMOTE empty", "PIPEWIRE_REMOTE", "", {}, {}, false},
        {"PULSE_RUNTIME_PATH with the socket",
         "PULSE_RUNTIME_PATH",
         std::nullopt,
         {"native"},
         {},
         true},
        {"PULSE_RUNTIME_PATH without one", "PULSE_RUNTIME_PATH", std::nullopt, {"pid"}, {}, false},
        {"system-wide PulseAudio", "PULSE_SERVER", "", {}, {"pulse/native"}, true},
        {"system folder without the socket",
         "PULSE_SERVER",
         "",
         {},
         {"pulse/pid", "native"},
         false},
    };
    for (const ServerCase &c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder alsa, runtime, named, system;
        for (const std::string &f : c.files) named.touch(f);
        for (const std::string &f : c.system_files) system.touch(f);
        EnvVar pulse("PULSE_SERVER", std::nullopt), pipewire("PIPEWIRE_REMOTE", std::nullopt),
            runtime_path("PULSE_RUNTIME_PATH", std::nullopt),
            xdg("XDG_RUNTIME_DIR", runtime.path.string());
        EnvVar variable(c.variable, c.value ? *c.value : named.path.string());
        EXPECT_EQ(sound_device_may_exist({alsa.path.string(), {system.path.string()}}),
                  c.may_exist);
    }
}

// A tone stops at once when the game is asked to end (a signal, say).
TEST(AudioDevice, ToneStopsWhenInterrupted) {
    static std::atomic<bool> asked{false};
    asked = false;
    set_audio_interruption([] { return asked.load(); });
    std::thread asker([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        asked = true;
    });
    const auto start = std::chrono::steady_clock::now();
    play_tone(440, 5.0);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    asker.join();
    set_audio_interruption(nullptr);
    EXPECT_LT(took.count(), 2.0);
}

// The stand-in for SDL (tests/frontend/fake_sdl), loaded by the speaker as SDL would
// be, and what the test can set and read of it.
class FakeSdlDevice {
  public:
    FakeSdlDevice() {
        SpeakerSeam seam = seam_without_server();
        seam.device_may_exist = [] { return true; };
        seam.idle_close_seconds = 0.2;
        install_speaker_seam(seam);
        name_sdl_library(FAKE_SDL_LIBRARY);
        library = dlopen(FAKE_SDL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (library) {
            read = reinterpret_cast<FakeSdlRead>(dlsym(library, "fake_sdl_read"));
            set = reinterpret_cast<FakeSdlSet>(dlsym(library, "fake_sdl_set"));
        }
    }
    bool loaded() const { return read && set; }
    FakeSdl now() const {
        FakeSdl f;
        read(&f);
        return f;
    }
    void *library = nullptr;
    FakeSdlRead read = nullptr;
    FakeSdlSet set = nullptr;
};

double seconds_of(const std::function<void()> &run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Whether the check comes true within a second.
bool eventually(const std::function<bool()> &check) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (!check()) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

void sleep_seconds(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// In a process of its own, with the stand-in for SDL loaded and standard error
// captured.
void expect_with_fake_sdl(
    const std::function<std::string(FakeSdlDevice &, CapturedStderr &)> &check) {
    expect_in_own_process([&]() -> std::string {
        CapturedStderr captured;
        FakeSdlDevice fake;
        if (!fake.loaded()) return "the stand-in for SDL did not load\n";
        return check(fake, captured);
    });
}

// No device while nothing sounds: SDL's audio started and the device opened for a
// tone, both closed after the silence that follows, opened again for the next;
// nothing the libraries print gets through, and standard error is back once the
// speaker is closed.
TEST(AudioDevice, DeviceAndSdlAudioAreOpenOnlyWhileTonesSound) {
    expect_with_fake_sdl([](FakeSdlDevice &fake, CapturedStderr &captured) -> std::string {
        std::string problems;
        start_audio();
        sleep_seconds(0.1);
        if (fake.now().opens != 0 || fake.now().audio_starts != 0)
            problems += "SDL's audio started before a tone\n";
        // (A tone returns a little before its end, for the next to follow without a gap.)
        const double took = seconds_of([] { play_tone(440, 0.5); });
        if (took < 0.3 || took > 1.0) problems += "tone took " + std::to_string(took) + " s\n";
        if (fake.now().open_devices != 1 || !audio_available())
            problems += "not open after a tone\n";
        if (fake.now().queued_bytes != 22050 * 4) problems += "the tone was not queued whole\n";
        sleep_seconds(1.0);
        if (!eventually([&] { return fake.now().open_devices == 0; }) || audio_available())
            problems += "still open after a second of silence\n";
        if (!eventually([&] { return fake.now().audio_running == 0; }))
            problems += "SDL's audio still running after the device closed\n";
        if (!play_beep()) problems += "no beep\n";
        const FakeSdl f = fake.now();
        if (f.opens != 2 || f.audio_starts != 2 || f.audio_running != 1)
            problems += std::to_string(f.opens) + " opens, " + std::to_string(f.audio_starts) +
                        " starts of SDL's audio\n";
        close_audio();
        std::fputs("after\n", stderr);
        if (std::string printed = captured.text(); printed != "after\n")
            problems += "standard error: \"" + printed + "\"\n";
        return problems;
    });
}

// The game goes on when its sound has been heard: waiting for the sound returns
// when what was queued has played, not while the tone's lead is still queued.
TEST(AudioDevice, WaitingForTheSoundLastsUntilItHasPlayed) {
    expect_with_fake_sdl([](FakeSdlDevice &fake, CapturedStderr &captured) -> std::string {
        std::string problems;
        start_audio();
        const double took = seconds_of([] {
            play_tone(440, 0.5);
            await_sound();
        });
        if (took < 0.5 || took > 1.2)
            problems += "tone and wait took " + std::to_string(took) + " s\n";
        if (fake.now().queued_bytes != 22050 * 4) problems += "the tone was not queued whole\n";
        // Nothing sounds now: no wait at all.
        const double again = seconds_of([] { await_sound(); });
        if (again > 0.02) problems += "a second wait took " + std::to_string(again) + " s\n";
        close_audio();
        return problems + captured.text();
    });
}

// A device that stops taking samples costs one tone, not the rest of the game.
TEST(AudioDevice, StalledDeviceIsOpenedAgainForTheNextTone) {
    expect_with_fake_sdl([](FakeSdlDevice &fake, CapturedStderr &captured) -> std::string {
        std::string problems;
        start_audio();
        play_tone(440, 0.05);
        fake.set(0, 0, true);
        const double took = seconds_of([] { play_tone(440, 0.3); });
        if (took < 0.3 || took > 1.0)
            problems += "stalled tone took " + std::to_string(took) + " s\n";
        fake.set(0, 0, false);
        play_tone(440, 0.05);
        // The stalled device is closed on a thread of its own.
        const bool closed = eventually([&] { return fake.now().closes >= 1; });
        const FakeSdl f = fake.now();
        if (f.opens != 2 || !closed || f.open_devices != 1 || !audio_available())
            problems += "not opened again: " + std::to_string(f.opens) + " opens, " +
                        std::to_string(f.closes) + " closes\n";
        close_audio();
        return problems + captured.text();
    });
}

// A device that cannot be opened again and again: tones keep their length in
// silence, the beep is left to the terminal's bell without delay, and after a
// pause the next tone tries the device again, so sound comes back with the server.
TEST(AudioDevice, DeviceThatKeepsFailingIsTriedAgainAfterAPause) {
    expect_with_fake_sdl([](FakeSdlDevice &fake, CapturedStderr &captured) -> std::string {
        fake.set(1000, 0, false);
        std::string problems;
        start_audio();
        for (int i = 0; i < 4; ++i) {
            const double took = seconds_of([] { play_tone(440, 0.05); });
            if (took < 0.05 || took > 0.4) problems += "tone took " + std::to_string(took) + " s\n";
        }
        bool beeped = true;
        const double took = seconds_of([&] { beeped = play_beep(); });
        if (beeped) problems += "beeped without a device\n";
        if (took > 0.05) problems += "the failed beep took " + std::to_string(took) + " s\n";
        if (fake.now().opens != 3) problems += std::to_string(fake.now().opens) + " opens\n";
        // The server is back.
        fake.set(0, 0, false);
        sleep_seconds(2.2);
        if (!play_beep()) problems += "no beep after the pause\n";
        if (fake.now().opens != 4 || fake.now().open_devices != 1)
            problems += std::to_string(fake.now().opens) + " opens after the pause\n";
        close_audio();
        return problems + captured.text();
    });
}

// A device that hangs while opening holds up neither the tones (silent, in time) nor
// the end, and standard error is back for the program's last message.
TEST(AudioDevice, HangingDeviceHoldsNothingUp) {
    expect_with_fake_sdl([](FakeSdlDevice &fake, CapturedStderr &captured) -> std::string {
        fake.set(0, 5000, false);
        std::string problems;
        start_audio();
        double took = seconds_of([] { play_tone(440, 0.1); });
        if (took < 0.1 || took > 0.6) problems += "tone took " + std::to_string(took) + " s\n";
        took = seconds_of([] { close_audio(); });
        if (took > 0.2) problems += "closing took " + std::to_string(took) + " s\n";
        std::fputs("capitolium: the last message\n", stderr);
        if (std::string printed = captured.text(); printed != "capitolium: the last message\n")
            problems += "standard error: \"" + printed + "\"\n";
        return problems;
    });
}

// Muted, the speaker opens nothing (no SDL, no device, no server's stream), yet every
// tone keeps its length and the beep is left to the terminal's own bell.
// Unmuted, the next tone opens the device; muted again, the open device closes.
TEST(AudioDevice, MutedSpeakerOpensNothingAndKeepsTime) {
    expect_with_fake_sdl([](FakeSdlDevice &fake, CapturedStderr &captured) -> std::string {
        // The seam counts what the speaker asks of the machine's sound.
        static int sdl_loads = 0, server_beeps = 0;
        SpeakerSeam seam = speaker_seam();
        seam.load_sdl = [] {
            ++sdl_loads;
            return load_sdl_audio();
        };
        seam.beep_through_server = [](const std::vector<float> &, int, double &) {
            ++server_beeps;
            return false;
        };
        install_speaker_seam(seam);
        std::string problems;
        set_sound_muted(true);
        start_audio();
        double took = seconds_of([] {
            play_tone(440, 0.2);
            play_tone(0, 0.1);
            await_sound();
        });
        if (took < 0.3 || took >= 5.0)
            problems += "muted tones took " + std::to_string(took) + " s\n";
        if (play_beep()) problems += "beeped while muted\n";
        if (open_audio()) problems += "opened a device while muted\n";
        FakeSdl f = fake.now();
        if (sdl_loads != 0 || f.opens != 0 || f.audio_starts != 0 || server_beeps != 0)
            problems += std::to_string(sdl_loads) + " loads of SDL, " + std::to_string(f.opens) +
                        " opens, " + std::to_string(f.audio_starts) + " starts of SDL's audio, " +
                        std::to_string(server_beeps) + " beeps at the server while muted\n";
        set_sound_muted(false);
        play_tone(440, 0.1);
        if (fake.now().open_devices != 1) problems += "no device once the sound is back\n";
        set_sound_muted(true);
        if (!eventually(
                [&] { return fake.now().open_devices == 0 && fake.now().audio_running == 0; }))
            problems += "the device stayed open when muted\n";
        close_audio();
        return problems + captured.text();
    });
}

} // namespace
} // namespace cap
