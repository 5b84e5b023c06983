// SPDX-License-Identifier: MIT
// The transcript of a game: what the narration says at each wait for a key,
// written as plain lines to a file while the game plays in any front-end. A
// prompt is written once, as it stood when it was answered (the typed answer
// behind it), so the file reads as the game went.
#pragma once
#include <string>

namespace cap {

// Starts writing the transcript to `file` (replacing it). False, with the
// cause, when it cannot be written.
bool start_transcript(const std::string &file, std::string &cause);

// At each wait for a key: writes what is new on the screen since the last
// wait (the screen model as it stands). Nothing while no transcript is kept.
void transcript_at_wait();

// Writes the last prompt and closes the file.
void stop_transcript();

} // namespace cap
