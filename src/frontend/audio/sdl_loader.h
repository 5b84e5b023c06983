// SPDX-License-Identifier: MIT
// SDL, loaded from its shared library only when a tone is due on a machine that
// may have a sound device, or when a window is to open. Linked in, SDL brings some fifty libraries
// with it at every start, which costs the title screen its speed and the game most of its memory,
// and a machine without SDL installed could not start the game at all.
//
// The few SDL types and functions the speaker uses are declared here as SDL 2
// defines them (its interface does not change within version 2); where SDL's
// headers are installed, the build checks these declarations against them.
#pragma once
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace cap {

namespace sdl {

using AudioDeviceID = std::uint32_t;
using AudioFormat = std::uint16_t;
using AudioCallback = void (*)(void *userdata, std::uint8_t *stream, int len);
using LogOutputFunction = void (*)(void *userdata, int category, int priority, const char *message);

struct AudioSpec {
    int freq;
    AudioFormat format;
    std::uint8_t channels;
    std::uint8_t silence;
    std::uint16_t samples;
    std::uint16_t padding;
    std::uint32_t size;
    AudioCallback callback;
    void *userdata;
};

constexpr std::uint32_t kInitAudio = 0x00000010u;
constexpr AudioFormat kAudioF32Lsb = 0x8120;
constexpr AudioFormat kAudioF32Msb = 0x9120;
// 32-bit float samples in this machine's byte order.
constexpr AudioFormat kAudioF32Sys =
    std::endian::native == std::endian::little ? kAudioF32Lsb : kAudioF32Msb;
constexpr int kAllowFrequencyChange = 0x00000001;
constexpr int kAudioPlaying = 1; // SDL_AUDIO_PLAYING of SDL_AudioStatus
constexpr const char *kHintNoSignalHandlers = "SDL_NO_SIGNAL_HANDLERS";

// The functions the speaker calls, found in the loaded library.
struct Audio {
    int (*InitSubSystem)(std::uint32_t flags);
    void (*QuitSubSystem)(std::uint32_t flags);
    void (*Quit)();
    const char *(*GetCurrentAudioDriver)();
    AudioDeviceID (*OpenAudioDevice)(const char *device, int iscapture, const AudioSpec *desired,
                                     AudioSpec *obtained, int allowed_changes);
    void (*CloseAudioDevice)(AudioDeviceID dev);
    void (*PauseAudioDevice)(AudioDeviceID dev, int pause_on);
    int (*QueueAudio)(AudioDeviceID dev, const void *data, std::uint32_t len);
    std::uint32_t (*GetQueuedAudioSize)(AudioDeviceID dev);
    void (*ClearQueuedAudio)(AudioDeviceID dev);
    int (*GetAudioDeviceStatus)(AudioDeviceID dev);
    void (*LockAudioDevice)(AudioDeviceID dev);
    void (*UnlockAudioDevice)(AudioDeviceID dev);
    void (*LogSetOutputFunction)(LogOutputFunction callback, void *userdata);
    int (*SetHint)(const char *name, const char *value);
};

} // namespace sdl

void *find_sdl_symbol(void *library, const char *name);

// Whether this machine may have somewhere to play sound: an ALSA playback device,
// or a PulseAudio or PipeWire server to talk to (the user's own, one named in the
// environment, or one run for the whole system). Cheap, and loads nothing.
bool sound_device_may_exist();
// Where those are looked for: the ALSA devices' folder, and the folders where a
// sound server run for the whole system keeps its socket.
struct SoundPlaces {
    std::string alsa_folder = "/dev/snd";
    std::vector<std::string> system_folders = {"/run", "/var/run"};
};
bool sound_device_may_exist(const SoundPlaces &places);

// SDL's shared library, for the speaker and the window alike: loaded the first
// time any part of SDL is wanted, and never unloaded, whatever was found in it.
// The libraries SDL brings (the sound servers', the display's) start threads and
// register handlers that do not all go away safely with them. nullptr when SDL is
// not installed.
void *sdl_library();
// Its name, for messages.
const char *sdl_library_name();
// The file loaded as SDL's library from the next load on (the tests name a missing
// one, or a stand-in); libSDL2-2.0.so.0 until then. Not while SDL is in use.
void name_sdl_library(const char *file);
// A function of that library by name, into `function`; false when it lacks it.
template <class Function>
bool find_sdl_function(void *library, const char *name, Function &function) {
    void *address = find_sdl_symbol(library, name);
    function = reinterpret_cast<Function>(address);
    return address != nullptr;
}

// SDL's audio functions, SDL being loaded if it is not yet; nullptr when it is
// not installed (or too old to have them all).
const sdl::Audio *load_sdl_audio();
// The same functions found in a library already loaded, into `audio`; false when it
// lacks one of them.
bool find_sdl_audio(void *library, sdl::Audio &audio);

} // namespace cap
