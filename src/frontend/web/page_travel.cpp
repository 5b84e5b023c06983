// SPDX-License-Identifier: MIT
#include "frontend/web/page_travel.h"

#include <emscripten.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "console/recording.h"
#include "console/transcript.h"
#include "persist/carried_game.h"
#include "platform/services.h"
#include "widgets/game_exit.h"

#ifndef CAPITOLIUM_VERSION
#define CAPITOLIUM_VERSION "0"
#endif

EM_JS(void, js_replay_refused, (const char *cause),
      { Module.capTravel.replayRefused(UTF8ToString(cause)); });

namespace {

// The files the page and the program hand each other (the names in travel.js).
const char *const kTranscript = "/tmp/capitolium-transcript.txt";
const char *const kRecording = "/tmp/capitolium-replay.rec";
const char *const kCarriedOut = "/tmp/capitolium-out.capitolium";
const char *const kCarriedIn = "/tmp/capitolium-in.capitolium";

std::string answer;

} // namespace

namespace cap {

void start_page_travel() {
    // A timed wait (a replay's pace, another tab's lock) is a wait of the
    // browser's event loop, the screen shown first.
    platform.await_input_for = [](double seconds) {
        if (platform.present) platform.present();
        emscripten_sleep(static_cast<unsigned>(seconds > 0 ? seconds * 1000 : 0));
    };
    std::string cause;
    start_transcript(kTranscript, cause); // without it the page plays on
    struct stat st {};
    if (::stat(kRecording, &st) == 0) {
        if (!start_replay(kRecording, 1, CAPITOLIUM_VERSION, cause))
            js_replay_refused(cause.c_str());
        std::remove(kRecording);
    }
    on_replay_difference = [](const std::string &report) {
        end_program(1, "capitolium: " + report);
    };
}

} // namespace cap

extern "C" {

// Writes the carried game of the page's folder for "Save to a file": "" when
// written, else the cause.
EMSCRIPTEN_KEEPALIVE const char *cap_web_export() {
    const cap::CarryOutcome out = cap::export_carried_game(kCarriedOut);
    answer = out.done ? "" : out.cause;
    return answer.c_str();
}

// Puts the carried game the page wrote in place for "Open a saved file": ""
// when done, "!" and the cause when only a saved game here is in the way (ask,
// then call again with replace set), else the cause.
EMSCRIPTEN_KEEPALIVE const char *cap_web_import(int replace) {
    const cap::CarryOutcome out = cap::import_carried_game(kCarriedIn, replace != 0);
    answer = out.done ? "" : (out.saved_game_in_the_way ? "!" : "") + out.cause;
    return answer.c_str();
}

} // extern "C"
