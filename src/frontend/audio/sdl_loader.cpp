// SPDX-License-Identifier: MIT
// Finding a sound device and loading SDL for it.
#include "frontend/audio/sdl_loader.h"

#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

#ifdef CAPITOLIUM_SDL_HEADERS
#include <SDL.h>
#include <type_traits>
#endif

namespace cap {

namespace {

#ifdef CAPITOLIUM_SDL_HEADERS
// The declarations in sdl_loader.h against SDL's own.
static_assert(sizeof(sdl::AudioSpec) == sizeof(SDL_AudioSpec));
static_assert(offsetof(sdl::AudioSpec, freq) == offsetof(SDL_AudioSpec, freq));
static_assert(offsetof(sdl::AudioSpec, format) == offsetof(SDL_AudioSpec, format));
static_assert(offsetof(sdl::AudioSpec, channels) == offsetof(SDL_AudioSpec, channels));
static_assert(offsetof(sdl::AudioSpec, samples) == offsetof(SDL_AudioSpec, samples));
static_assert(offsetof(sdl::AudioSpec, size) == offsetof(SDL_AudioSpec, size));
static_assert(offsetof(sdl::AudioSpec, callback) == offsetof(SDL_AudioSpec, callback));
static_assert(offsetof(sdl::AudioSpec, userdata) == offsetof(SDL_AudioSpec, userdata));
static_assert(std::is_same_v<sdl::AudioDeviceID, SDL_AudioDeviceID>);
static_assert(std::is_same_v<sdl::AudioFormat, SDL_AudioFormat>);
static_assert(sdl::kInitAudio == SDL_INIT_AUDIO);
static_assert(sdl::kAudioF32Sys == AUDIO_F32SYS);
static_assert(sdl::kAllowFrequencyChange == SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
static_assert(sdl::kAudioPlaying == SDL_AUDIO_PLAYING);
static_assert(sizeof(SDL_AudioStatus) == sizeof(int) && sizeof(SDL_bool) == sizeof(int) &&
              sizeof(SDL_LogPriority) == sizeof(int));
#define CAP_SAME_TYPE(field, function)                                                             \
    static_assert(std::is_same_v<decltype(sdl::Audio::field), decltype(&function)>)
CAP_SAME_TYPE(InitSubSystem, SDL_InitSubSystem);
CAP_SAME_TYPE(QuitSubSystem, SDL_QuitSubSystem);
CAP_SAME_TYPE(Quit, SDL_Quit);
CAP_SAME_TYPE(GetCurrentAudioDriver, SDL_GetCurrentAudioDriver);
CAP_SAME_TYPE(CloseAudioDevice, SDL_CloseAudioDevice);
CAP_SAME_TYPE(PauseAudioDevice, SDL_PauseAudioDevice);
CAP_SAME_TYPE(QueueAudio, SDL_QueueAudio);
CAP_SAME_TYPE(GetQueuedAudioSize, SDL_GetQueuedAudioSize);
CAP_SAME_TYPE(ClearQueuedAudio, SDL_ClearQueuedAudio);
CAP_SAME_TYPE(LockAudioDevice, SDL_LockAudioDevice);
CAP_SAME_TYPE(UnlockAudioDevice, SDL_UnlockAudioDevice);
#undef CAP_SAME_TYPE
#endif

struct Loader {
    std::mutex mutex;
    std::string library = "libSDL2-2.0.so.0";
    void *handle = nullptr; // the library, once loaded
    // One table of functions for each part of SDL the game uses.
    bool audio_loaded = false;
    sdl::Audio audio{};
};

// Never destroyed: the device may still be opening on its own thread when the
// program ends.
Loader &loader() {
    static Loader *l = new Loader;
    return *l;
}

bool all_digits(const char *from, const char *to) {
    if (from == to) return false;
    for (; from != to; ++from)
        if (!std::isdigit(static_cast<unsigned char>(*from))) return false;
    return true;
}

// ALSA names its playback devices pcmC<card>D<device>p (capture ones end in c).
bool is_playback_device(const char *name) {
    if (std::strncmp(name, "pcmC", 4) != 0) return false;
    const char *card = name + 4;
    const char *d = std::strchr(card, 'D');
    if (!d || !all_digits(card, d)) return false;
    const std::size_t length = std::strlen(d + 1);
    return length >= 2 && d[length] == 'p' && all_digits(d + 1, d + length);
}

bool has_playback_device(const std::string &folder) {
    DIR *dir = opendir(folder.c_str());
    if (!dir) return false;
    bool found = false;
    while (const dirent *entry = readdir(dir))
        if (is_playback_device(entry->d_name)) {
            found = true;
            break;
        }
    closedir(dir);
    return found;
}

bool set(const char *name) {
    const char *value = std::getenv(name);
    return value && *value;
}

bool exists(const std::string &path) {
    return access(path.c_str(), F_OK) == 0;
}

template <class Function> bool find(void *library, const char *name, Function &function) {
    return find_sdl_function(library, name, function);
}

} // namespace

void *find_sdl_symbol(void *library, const char *name) {
    return dlsym(library, name);
}

bool sound_device_may_exist() {
    return sound_device_may_exist(SoundPlaces{});
}

bool sound_device_may_exist(const SoundPlaces &places) {
    const std::string &alsa_folder = places.alsa_folder;
    const std::vector<std::string> &system_folders = places.system_folders;
    if (has_playback_device(alsa_folder)) return true;
    // A server named outright, PulseAudio's or PipeWire's.
    if (set("PULSE_SERVER") || set("PIPEWIRE_REMOTE")) return true;
    if (set("PULSE_RUNTIME_PATH") &&
        exists(std::string(std::getenv("PULSE_RUNTIME_PATH")) + "/native"))
        return true;
    if (set("XDG_RUNTIME_DIR")) {
        const std::string runtime = std::getenv("XDG_RUNTIME_DIR");
        if (exists(runtime + "/pulse/native") || exists(runtime + "/pipewire-0")) return true;
    }
    // PulseAudio run for the whole system.
    for (const std::string &folder : system_folders)
        if (exists(folder + "/pulse/native")) return true;
    return false;
}

namespace {

// The library, loaded the first time it is asked for; called with the mutex held.
// Its libraries' own calls are bound as they are first made, as for a program
// linked with them: binding them all at once costs the window's start a
// millisecond or more. Every function the game calls is looked up by name.
void *sdl_library(Loader &l) {
    if (!l.handle) l.handle = dlopen(l.library.c_str(), RTLD_LAZY | RTLD_LOCAL);
    return l.handle;
}

} // namespace

void *sdl_library() {
    Loader &l = loader();
    std::lock_guard lock(l.mutex);
    return sdl_library(l);
}

const char *sdl_library_name() {
    Loader &l = loader();
    std::lock_guard lock(l.mutex);
    return l.library.c_str();
}

void name_sdl_library(const char *file) {
    Loader &l = loader();
    std::lock_guard lock(l.mutex);
    if (l.library == file) return;
    // The one loaded before stays in memory.
    l.library = file;
    l.handle = nullptr;
    l.audio_loaded = false;
}

const sdl::Audio *load_sdl_audio() {
    Loader &l = loader();
    std::lock_guard lock(l.mutex);
    if (l.audio_loaded) return &l.audio;
    void *library = sdl_library(l);
    if (!library) return nullptr;
    sdl::Audio a{};
    // Too old to have them all: the game plays without sound.
    if (!find_sdl_audio(library, a)) return nullptr;
    l.audio = a;
    l.audio_loaded = true;
    return &l.audio;
}

bool find_sdl_audio(void *library, sdl::Audio &a) {
    return find(library, "SDL_InitSubSystem", a.InitSubSystem) &&
           find(library, "SDL_QuitSubSystem", a.QuitSubSystem) &&
           find(library, "SDL_Quit", a.Quit) &&
           find(library, "SDL_GetCurrentAudioDriver", a.GetCurrentAudioDriver) &&
           find(library, "SDL_OpenAudioDevice", a.OpenAudioDevice) &&
           find(library, "SDL_CloseAudioDevice", a.CloseAudioDevice) &&
           find(library, "SDL_PauseAudioDevice", a.PauseAudioDevice) &&
           find(library, "SDL_QueueAudio", a.QueueAudio) &&
           find(library, "SDL_GetQueuedAudioSize", a.GetQueuedAudioSize) &&
           find(library, "SDL_ClearQueuedAudio", a.ClearQueuedAudio) &&
           find(library, "SDL_GetAudioDeviceStatus", a.GetAudioDeviceStatus) &&
           find(library, "SDL_LockAudioDevice", a.LockAudioDevice) &&
           find(library, "SDL_UnlockAudioDevice", a.UnlockAudioDevice) &&
           find(library, "SDL_LogSetOutputFunction", a.LogSetOutputFunction) &&
           find(library, "SDL_SetHint", a.SetHint);
}

} // namespace cap
