// SPDX-License-Identifier: MIT
// Recordings of a game: every poll of the keyboard that the game acts on and
// every reading of the clock (its reseeds), written line by line as the game
// goes, and played back in their place so that the same game runs again,
// screen for screen, in any front-end. Plain functions below the game: the
// key queue and the random generator call them, and the game never knows.
//
// The file is text, one event a line:
//   CAPITOLIUM RECORDING 1
//   VERSION <the program's version>
//   K <ms> <screen> <key>  a key the game took: milliseconds since the start,
//                          the checksum of the screen it was taken at (eight
//                          hexadecimal digits), the key's bytes in hexadecimal
//   E <ms>                 a poll that found no key where the game went on
//                          without waiting (while loading, say)
//   C <ms> <seconds>       a reading of the time of day (hexadecimal float)
// Polls inside a wait that found no key are not written: the wait goes on.
#pragma once
#include <string>

#include "console/screen.h"

namespace cap {

// Starts writing a recording to `file` (replacing it), naming `version`.
// False, with the cause, when it cannot be written.
bool start_recording(const std::string &file, const std::string &version, std::string &cause);

// Reads the recording in `file` whole and makes the game's next polls and
// clock readings come from it, paced as recorded and `speed` times faster
// (0: as fast as it goes). False, with the cause, for a file that is not a
// whole recording. `version` is this program's, for the report of a difference.
bool start_replay(const std::string &file, double speed, const std::string &version,
                  std::string &cause);

// Called, when set, at the first difference between the recording and the
// game (another build whose screens differ), with the report; the replay has
// stopped. The launcher ends the program with it.
extern void (*on_replay_difference)(const std::string &report);

// Ends the recording (written whole) and any replay. The transcript and the
// files are flushed as the game goes; this closes them.
void stop_recording();

// True while a replay still has keys to give: keys typed meanwhile are not
// the game's.
bool replay_running();

// How long a sound lasts, as a part of its length: 1, or during a replay
// faster than recorded as much shorter (0, silence, without pauses).
double replay_sound_pace();

// For poll_key: when a replay runs, sets `key` to what this poll returns
// (waiting first until its time has come) and returns true; false otherwise,
// and the poll takes from the queue.
bool replayed_poll(std::string &key);

// For poll_key: what a poll returned, for the recording.
void note_poll(const std::string &key);

// For the waits of the key queue: a poll that found nothing was a wait's.
void note_wait();

// The time of day in seconds since midnight, from the recording when a replay
// runs, else from the platform's clock (and recorded).
double clock_reading();

// The checksum of what the screen shows (cells, border, cursor), by which a
// replay knows it is still on the recorded game.
unsigned screen_checksum(const ScreenModel &model);

} // namespace cap
