// SPDX-License-Identifier: MIT
// What a test sets and reads of the stand-in for SDL (fake_sdl.cpp), through the
// functions below, found in the loaded library with dlsym.
#pragma once

struct FakeSdl {
    // Set by the test:
    int refuse_opens = 0; // this many opens fail
    int open_hang_ms = 0; // every open takes this long
    bool stalled = false; // open devices stop taking samples
    // Counted by the stand-in:
    int opens = 0; // attempts
    int closes = 0;
    int audio_starts = 0; // SDL_InitSubSystem of the audio
    int audio_quits = 0;
    int audio_running = 0; // started and not quit
    int open_devices = 0;
    long queued_bytes = 0;
};

extern "C" {
using FakeSdlRead = void (*)(FakeSdl *out);
using FakeSdlSet = void (*)(int refuse_opens, int open_hang_ms, bool stalled);
}
